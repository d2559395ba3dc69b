import type { LogExportApi } from '../bridge/desktop';
import { checkLogFileName } from './logExportText';

/** The folder text shown outside the desktop shell, where the browser picks the folder. */
export const browserDownloadFolder = '浏览器设置的下载目录';

/** Where an export goes: written by the core in the desktop shell, else offered as a browser download. */
export interface LogFileAccess {
  core: LogExportApi;
  download: (fileName: string, text: string, mediaType: string) => void;
}

/** The folder an export goes to: the Downloads folder in the desktop shell, else the browser's. */
export function loadExportDirectory({ core }: LogFileAccess): Promise<string> {
  if (!core.available) return Promise.resolve(browserDownloadFolder);
  return core.directory();
}

/**
 * Saves the export under the typed name once it passes the name check: written by the core in the
 * desktop shell (resolving with the file's path), else handed to the browser as a download.
 */
export async function saveLogFile(files: LogFileAccess, typedName: string, text: string): Promise<string | undefined> {
  const filename = checkLogFileName(typedName);
  if (files.core.available) return files.core.save(filename, text);
  files.download(filename, text, 'text/plain;charset=utf-8');
  return undefined;
}
