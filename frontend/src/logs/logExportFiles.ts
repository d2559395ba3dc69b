import { invokeDesktop } from '../bridge/desktop';
import { inDesktopShell } from '../bridge/environment';
import { downloadFile } from '../shared/download';
import { checkLogFileName } from './logExportText';

/** The folder text shown outside the desktop shell, where the browser picks the folder. */
export const browserDownloadFolder = '浏览器设置的下载目录';

/** The folder an export goes to: the Downloads folder in the desktop shell, else the browser's. */
export function loadExportDirectory(): Promise<string> {
  if (!inDesktopShell) return Promise.resolve(browserDownloadFolder);
  return invokeDesktop<string>('log_export_directory');
}

/**
 * Saves the export under the typed name once it passes the name check: written by the core in the
 * desktop shell (resolving with the file's path), else handed to the browser as a download.
 */
export async function saveLogFile(typedName: string, text: string): Promise<string | undefined> {
  const filename = checkLogFileName(typedName);
  if (inDesktopShell) return invokeDesktop<string>('save_log_export', { filename, content: text });
  downloadFile(filename, text, 'text/plain;charset=utf-8');
  return undefined;
}
