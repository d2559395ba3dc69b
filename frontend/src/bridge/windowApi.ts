import { shellInterface } from './environment';
import type { ShellWindow, Unsubscribe } from './shellInterface';

/** Queries and operations on the program's one window; available only inside the desktop shell. */
export interface WindowOperations extends Omit<ShellWindow, 'unminimize' | 'onResized'> {
  /** Subscribes to the resize notification; resolves with the function that ends the subscription. */
  onResized(callback: () => void): Promise<Unsubscribe>;
}

function windowOperations(): WindowOperations | null {
  const shell = shellInterface;
  if (!shell) return null;
  return {
    isMaximized: () => shell.isMaximized(),
    isFullscreen: () => shell.isFullscreen(),
    scaleFactor: () => shell.scaleFactor(),
    outerPosition: () => shell.outerPosition(),
    setPosition: (position) => shell.setPosition(position),
    startDragging: () => shell.startDragging(),
    minimize: () => shell.minimize(),
    toggleMaximize: () => shell.toggleMaximize(),
    close: () => shell.close(),
    onResized: async (callback) => shell.onResized(callback),
  };
}

/** The current window's operations, or null in a plain browser. */
export const currentWindow: WindowOperations | null = windowOperations();
