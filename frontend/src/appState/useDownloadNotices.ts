import { useEffect } from 'react';
import type { DownloadNotice, Unsubscribe } from '../bridge/shellInterface';
import { downloadNoticeToast } from './downloadNotices';
import type { ShowToast } from './useToast';

/** Hears where each offered download went, until the returned function is called. */
export type DownloadNoticeSource = (callback: (notice: DownloadNotice) => void) => Unsubscribe;

/** Shows each download notice of the desktop shell as a toast while the shell is mounted. */
export function useDownloadNotices(onDownloadNotice: DownloadNoticeSource, showToast: ShowToast) {
  useEffect(() => onDownloadNotice((notice) => {
    const { message, error } = downloadNoticeToast(notice);
    showToast(message, error);
  }), [onDownloadNotice, showToast]);
}
