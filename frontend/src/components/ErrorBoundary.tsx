import { CircleAlert } from 'lucide-react';
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { getLanguage } from '../i18n/language';
import { translateText } from '../i18n/translate';
import { errorMessage } from '../shared/errors';

interface ErrorBoundaryProps {
  children: ReactNode;
}

interface ErrorBoundaryState {
  failure: { message: string } | null;
}

/** Shows its children until one fails while drawing; then only the fatal-error screen. */
export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  override state: ErrorBoundaryState = { failure: null };

  static getDerivedStateFromError(failure: unknown): ErrorBoundaryState {
    return { failure: { message: errorMessage(failure) } };
  }

  override componentDidCatch(failure: unknown, info: ErrorInfo): void {
    console.error('Interface failed while drawing', failure, info.componentStack);
  }

  override render(): ReactNode {
    const { failure } = this.state;
    if (!failure) return this.props.children;
    const language = getLanguage();
    return (
      <main className="fatal-error">
        <CircleAlert size={32} aria-hidden="true" />
        <h1>{translateText('界面暂时无法显示', language)}</h1>
        <p>{translateText(failure.message, language)}</p>
        <button type="button" className="btn btn-primary" onClick={() => window.location.reload()}>
          {translateText('重新加载', language)}
        </button>
      </main>
    );
  }
}
