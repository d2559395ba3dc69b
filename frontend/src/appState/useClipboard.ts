import { useCallback } from 'react';
import { writeClipboard } from '../shared/clipboard';
import type { ShowToast } from './useToast';

/** Copies a text to the clipboard and says whether it could. */
export function useClipboard(showToast: ShowToast) {
  return useCallback((text: string) => {
    writeClipboard(text).then(() => showToast('已复制'), () => showToast('无法访问剪贴板', true));
  }, [showToast]);
}
