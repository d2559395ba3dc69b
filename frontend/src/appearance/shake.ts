/** The easter egg's shake: of the real window inside the desktop shell, else of the page. */
import type { PhysicalPosition } from '../bridge/shellInterface';
import type { WindowOperations } from '../bridge/windowApi';

export const shakeOffsets: readonly (readonly [number, number])[] = Object.freeze([
  [0, 0], [-8, 3], [8, -3], [-7, -2], [7, 2], [-5, 2], [5, -2], [-3, -1], [3, 1], [-1, 0], [0, 0],
] as const);

const shakeStepMs = 55;

/** The window queries and moves the shake needs, on the current window. */
export type ShakeWindowOperations = Pick<
  WindowOperations,
  'isMaximized' | 'isFullscreen' | 'scaleFactor' | 'outerPosition' | 'setPosition'
>;

export interface ShakeEnvironment {
  /** The window's operations inside the desktop shell; undefined in a plain browser. */
  windowOperations: ShakeWindowOperations | undefined;
  root: () => HTMLElement;
  systemPrefersReducedMotion: () => boolean;
  playFanfare: () => () => void;
  sleep?: (ms: number) => Promise<void>;
}

export type CancelShake = () => void;

interface ShakeRun {
  cancelled: boolean;
  animation: Animation | null;
}

function defaultSleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function reducedMotion(root: HTMLElement, systemPrefersReduced: () => boolean): boolean {
  const motion = root.getAttribute('data-motion');
  return motion === 'reduced' || (motion !== 'full' && systemPrefersReduced());
}

function animatePage(root: HTMLElement, run: ShakeRun): void {
  if (run.cancelled) return;
  const keyframes = shakeOffsets.map(([x, y]) => ({ transform: `translate(${x}px, ${y}px)` }));
  run.animation = root.animate(keyframes, {
    duration: shakeStepMs * (shakeOffsets.length - 1),
    easing: 'ease-in-out',
  });
}

async function shakeRealWindow(
  operations: ShakeWindowOperations,
  root: HTMLElement,
  run: ShakeRun,
  sleep: (ms: number) => Promise<void>,
): Promise<void> {
  if (run.cancelled) return;
  let origin: PhysicalPosition | null = null;
  let moved = false;
  let failed = false;
  try {
    const [maximized, fullscreen, scale] = await Promise.all([
      operations.isMaximized(),
      operations.isFullscreen(),
      operations.scaleFactor(),
    ]);
    if (run.cancelled) return;
    if (maximized || fullscreen) {
      animatePage(root, run);
      return;
    }
    origin = await operations.outerPosition();
    for (const [dx, dy] of shakeOffsets.slice(1)) {
      if (run.cancelled) break;
      await operations.setPosition({ x: origin.x + Math.round(dx * scale), y: origin.y + Math.round(dy * scale) });
      moved = true;
      await sleep(shakeStepMs);
    }
  } catch {
    failed = true;
  }
  if (moved && origin !== null) {
    try {
      await operations.setPosition(origin);
    } catch {
      failed = true;
    }
  }
  if (failed) animatePage(root, run);
}

/** Makes `shakeWindow`; shakes of the real window made by one shaker never overlap. */
export function createShaker(environment: ShakeEnvironment): () => CancelShake {
  const sleep = environment.sleep ?? defaultSleep;
  let chain: Promise<void> = Promise.resolve();

  return function shakeWindow(): CancelShake {
    const stopFanfare = environment.playFanfare();
    const run: ShakeRun = { cancelled: false, animation: null };
    const root = environment.root();
    const operations = environment.windowOperations;
    if (!reducedMotion(root, environment.systemPrefersReducedMotion)) {
      if (operations === undefined) {
        animatePage(root, run);
      } else {
        chain = chain.then(() => shakeRealWindow(operations, root, run, sleep)).catch(() => undefined);
      }
    }
    return () => {
      run.cancelled = true;
      run.animation?.cancel();
      stopFanfare();
    };
  };
}
