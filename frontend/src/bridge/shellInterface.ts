/**
 * The desktop shell's script interface: the one global object that the shell's
 * start-up script defines before any page script runs. See README.md beside this file.
 */
import type nativeCommands from '../../../constants/native_commands.json';

/** A window position in physical pixels. */
export interface PhysicalPosition {
  x: number;
  y: number;
}

/** The commands that the in-page simulator also answers. */
export type DeviceCommand = keyof typeof nativeCommands.device;

/** The commands that only the desktop shell answers; the in-page simulator has none of them. */
export type DesktopCommand = keyof typeof nativeCommands.desktop;

/** The native commands, by the names the core answers to (constants/native_commands.json, which the native build reads too). */
export type NativeCommand = DeviceCommand | DesktopCommand;

/** Releases a subscription; calling it twice is harmless. */
export type Unsubscribe = () => void;

/** Where a file that the page offered for download went: saved under a name, or not saved and why. */
export type DownloadNotice =
  | { saved: string }
  | { failed: 'no-folder' }
  | { failed: 'folder'; folder: string; reason: string }
  | { failed: 'names'; name: string }
  | { failed: 'write'; reason: string };

/** The queries and operations on the program's one window; each rejects with a plain text. */
export interface ShellWindow {
  isMaximized(): Promise<boolean>;
  isFullscreen(): Promise<boolean>;
  scaleFactor(): Promise<number>;
  outerPosition(): Promise<PhysicalPosition>;
  setPosition(position: PhysicalPosition): Promise<void>;
  startDragging(): Promise<void>;
  minimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  unminimize(): Promise<void>;
  close(): Promise<void>;
  /** Calls `callback` after every change of the window's size or maximised state. */
  onResized(callback: () => void): Unsubscribe;
}

export interface ShellInterface extends ShellWindow {
  /** Always true: its presence is what tells the page that it runs inside the shell. */
  readonly inShell: boolean;
  /**
   * Calls a native command with a JSON object of arguments. Resolves with the command's JSON
   * result; rejects with the command's error value as it came: a {code, message} object from the
   * device commands, a plain text from the log-export commands and for unknown commands or bad
   * arguments.
   */
  invoke(cmd: NativeCommand, args: Record<string, unknown>): Promise<unknown>;
  /** Calls `callback` once for every download the page offered, when it was saved or refused. */
  onDownload?(callback: (notice: DownloadNotice) => void): Unsubscribe;
}

declare global {
  interface Window {
    __RX20__?: ShellInterface;
  }
}

/** The shell's interface when the page runs inside the desktop shell, else undefined. */
export function findShellInterface(scope: { __RX20__?: unknown } = globalThis as { __RX20__?: unknown }):
  ShellInterface | undefined {
  const candidate = scope.__RX20__;
  if (typeof candidate !== 'object' || candidate === null) return undefined;
  return (candidate as Partial<ShellInterface>).inShell === true ? (candidate as ShellInterface) : undefined;
}
