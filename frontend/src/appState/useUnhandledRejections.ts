import { useEffect } from 'react';
import { errorMessage } from '../shared/errors';
import type { ShowToast } from './useToast';

/** Shows a failure that nothing handled as an error toast, in place of the console's report. */
export function useUnhandledRejections(showToast: ShowToast) {
  useEffect(() => {
    const onUnhandled = (event: PromiseRejectionEvent) => {
      event.preventDefault();
      showToast(errorMessage(event.reason), true);
    };
    window.addEventListener('unhandledrejection', onUnhandled);
    return () => window.removeEventListener('unhandledrejection', onUnhandled);
  }, [showToast]);
}
