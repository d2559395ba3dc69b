import { Copy, GripVertical, Minus, Square, X } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import type { WindowOperations } from '../bridge/windowApi';
import { useLanguage } from '../i18n/language';
import { errorMessage } from '../shared/errors';
import { useLatest } from '../shared/useLatest';
import { useMounted } from '../shared/useMounted';

export interface WindowControlsProps {
  /** The window's operations inside the desktop shell, null in a plain browser. */
  operations: WindowOperations | null;
  onError: (message: string) => void;
}

function windowFailureText(failure: unknown): string {
  return `窗口操作失败：${errorMessage(failure)}`;
}

/** Drag handle and window buttons of the undecorated window; drawn only inside the desktop shell. */
export function WindowControls({ operations, onError }: WindowControlsProps) {
  if (operations === null) return null;
  return <ShellWindowControls operations={operations} onError={onError} />;
}

function ShellWindowControls({ operations, onError }: { operations: WindowOperations; onError: (message: string) => void }) {
  const { t } = useLanguage();
  const [maximized, setMaximized] = useState(false);
  const [running, setRunning] = useState(false);
  const runningRef = useRef(false);
  const mounted = useMounted();
  const onErrorRef = useLatest(onError);

  useEffect(() => {
    const report = (failure: unknown) => {
      if (mounted.current) onErrorRef.current(windowFailureText(failure));
    };
    const readMaximized = () => {
      operations.isMaximized().then((value) => {
        if (mounted.current) setMaximized(value);
      }, report);
    };
    // Per run of this effect, so that a subscription arriving after its own clean-up is released.
    let active = true;
    let unsubscribe: (() => void) | null = null;
    readMaximized();
    operations.onResized(readMaximized).then((release) => {
      if (active) unsubscribe = release;
      else release();
    }, report);
    return () => {
      active = false;
      unsubscribe?.();
    };
  }, [operations, onErrorRef, mounted]);

  const act = async (operation: () => Promise<void>, rereadMaximized = false) => {
    if (runningRef.current) return;
    runningRef.current = true;
    setRunning(true);
    try {
      await operation();
      if (rereadMaximized) {
        const value = await operations.isMaximized();
        if (mounted.current) setMaximized(value);
      }
    } catch (failure) {
      if (mounted.current) onErrorRef.current(windowFailureText(failure));
    } finally {
      runningRef.current = false;
      if (mounted.current) setRunning(false);
    }
  };

  const button = (label: string, icon: ReactNode, onClick: () => void, extraClass = '') => {
    const text = t(label);
    return (
      <button type="button" className={`window-control-button ${extraClass}`.trim()} aria-label={text} title={text}
        disabled={running} onClick={onClick}>
        {icon}
      </button>
    );
  };

  return (
    <div className="window-controls" role="group" aria-label={t('窗口控制')}>
      <div className="window-drag-handle" title={t('拖动窗口')}
        onMouseDown={(event) => {
          if (event.button !== 0) return;
          event.preventDefault();
          operations.startDragging().catch((failure: unknown) => onErrorRef.current(windowFailureText(failure)));
        }}>
        <GripVertical size={16} aria-hidden="true" />
      </div>
      {button('最小化窗口', <Minus size={16} aria-hidden="true" />, () => void act(() => operations.minimize()))}
      {maximized
        ? button('还原窗口', <Copy size={14} aria-hidden="true" />, () => void act(() => operations.toggleMaximize(), true))
        : button('最大化窗口', <Square size={14} aria-hidden="true" />, () => void act(() => operations.toggleMaximize(), true))}
      {button('关闭窗口', <X size={16} aria-hidden="true" />, () => void act(() => operations.close()), 'window-close-button')}
    </div>
  );
}
