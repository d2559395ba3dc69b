import { shellInterface } from './environment';

/**
 * Calls a native command that exists only inside the desktop shell (the log-export commands).
 * Outside the shell there is no such command, so the call fails the way an unknown command does.
 */
export function invokeDesktop<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  if (!shellInterface) return Promise.reject(new Error('未知操作'));
  return shellInterface.invoke(command, args) as Promise<T>;
}
