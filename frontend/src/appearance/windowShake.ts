import { createShaker, type CancelShake, type ShakeWindowOperations } from './shake';
import { playFanfare } from './sound';

/** The shake of the program's window inside the desktop shell, of the page elsewhere; returns the cancel function. */
export function createWindowShake(windowOperations: ShakeWindowOperations | null): () => CancelShake {
  return createShaker({
    windowOperations: windowOperations ?? undefined,
    root: () => document.documentElement,
    systemPrefersReducedMotion: () => globalThis.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false,
    playFanfare,
  });
}
