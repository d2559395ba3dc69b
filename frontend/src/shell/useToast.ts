import { useCallback, useEffect, useMemo, useState } from 'react';
import { errorMessage } from '../shared/errors';
import { showDownloadNotices } from './downloadNotices';
import type { ToastMessage } from './Toast';

const toastLifeMs = 4200;

export type ShowToast = (message: string, error?: boolean) => void;

/**
 * The single toast: a plain one leaves after 4.2 s, an error stays until closed or replaced. Download
 * notices and failures that nothing handled arrive here too.
 */
export function useToast() {
  const [toast, setToast] = useState<ToastMessage | null>(null);
  const showToast = useCallback<ShowToast>((message, error = false) => setToast({ message, error }), []);
  const clearToast = useCallback(() => setToast(null), []);

  useEffect(() => {
    if (toast === null || toast.error) return undefined;
    const timer = setTimeout(() => setToast((current) => (current === toast ? null : current)), toastLifeMs);
    return () => clearTimeout(timer);
  }, [toast]);

  useEffect(() => showDownloadNotices(showToast), [showToast]);

  useEffect(() => {
    const onUnhandled = (event: PromiseRejectionEvent) => {
      event.preventDefault();
      showToast(errorMessage(event.reason), true);
    };
    window.addEventListener('unhandledrejection', onUnhandled);
    return () => window.removeEventListener('unhandledrejection', onUnhandled);
  }, [showToast]);

  return useMemo(() => ({ toast, showToast, clearToast }), [toast, showToast, clearToast]);
}
