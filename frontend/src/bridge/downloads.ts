import { shellInterface } from './environment';
import type { DownloadNotice, Unsubscribe } from './shellInterface';

/**
 * Hears where each file the page offers for download went. Only the desktop shell tells it; a
 * plain browser shows its downloads itself, so there the callback is never called.
 */
export function onDownloadNotice(callback: (notice: DownloadNotice) => void): Unsubscribe {
  return shellInterface?.onDownload?.(callback) ?? (() => {});
}
