// Start order: the language module sets the page's language and title first, then the shell
// presence is fixed, then the sound module reads the mute flag, then the first snapshot is asked
// for (before the rest of the script is evaluated), and last the application is mounted inside the
// error boundary.
import './i18n/language';
import './bridge/environment';
import './appearance/sound';
import './firstPoll';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { ErrorBoundary } from './components/ErrorBoundary';
import { App } from './App';
import './styles.css';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <ErrorBoundary>
        <App />
      </ErrorBoundary>
    </StrictMode>,
  );
}
