import { useCallback, useEffect, useMemo, useState } from 'react';
import type { ToastMessage } from './Toast';

const toastLifeMs = 4200;

export type ShowToast = (message: string, error?: boolean) => void;

/** The single toast: a plain one leaves after 4.2 s, an error stays until closed or replaced. */
export function useToast() {
  const [toast, setToast] = useState<ToastMessage | null>(null);
  const showToast = useCallback<ShowToast>((message, error = false) => setToast({ message, error }), []);
  const clearToast = useCallback(() => setToast(null), []);

  useEffect(() => {
    if (toast === null || toast.error) return undefined;
    const timer = setTimeout(() => setToast((current) => (current === toast ? null : current)), toastLifeMs);
    return () => clearTimeout(timer);
  }, [toast]);

  return useMemo(() => ({ toast, showToast, clearToast }), [toast, showToast, clearToast]);
}
