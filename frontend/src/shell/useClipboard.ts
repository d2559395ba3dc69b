import { useCallback } from 'react';
import type { ShowToast } from './useToast';

/** Copies a text to the clipboard and says whether it could. */
export function useClipboard(showToast: ShowToast) {
  return useCallback((text: string) => {
    const failed = () => showToast('无法访问剪贴板', true);
    try {
      navigator.clipboard.writeText(text).then(() => showToast('已复制'), failed);
    } catch {
      failed();
    }
  }, [showToast]);
}
