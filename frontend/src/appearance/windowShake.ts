import { currentWindow } from '../bridge/windowApi';
import { createShaker } from './shake';
import { playFanfare } from './sound';

/** Shakes the program's window inside the desktop shell, the page elsewhere; returns the cancel function. */
export const shakeWindow = createShaker({
  windowOperations: currentWindow ?? undefined,
  root: () => document.documentElement,
  systemPrefersReducedMotion: () => globalThis.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false,
  playFanfare,
});
