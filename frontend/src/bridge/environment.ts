import { findShellInterface, type ShellInterface } from './shellInterface';

/** The shell's interface, looked up once when this module is evaluated. */
export const shellInterface: ShellInterface | undefined = findShellInterface();

/** True inside the desktop shell, false in a plain browser; fixed for the life of the page. */
export const inDesktopShell: boolean = shellInterface !== undefined;
