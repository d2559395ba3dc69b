import { inDesktopShell, shellInterface } from './environment';
import type { DesktopCommand } from './shellInterface';

/**
 * Calls a native command that exists only inside the desktop shell. Outside the shell there is no
 * such command, so the call fails the way an unknown command does.
 */
function invokeDesktop<T>(command: DesktopCommand, args: Record<string, unknown> = {}): Promise<T> {
  if (!shellInterface) return Promise.reject(new Error('未知操作'));
  return shellInterface.invoke(command, args) as Promise<T>;
}

/** The core's log-file export: the folder it writes to and the writing of one file. */
export const logExportApi = {
  /** False in a plain browser, where the browser saves an export as a download. */
  available: inDesktopShell,
  directory: () => invokeDesktop<string>('log_export_directory'),
  /** Writes a new file of that name; resolves with its path. */
  save: (filename: string, content: string) => invokeDesktop<string>('save_log_export', { filename, content }),
};

export type LogExportApi = typeof logExportApi;
