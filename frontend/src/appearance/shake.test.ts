import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createShaker, shakeOffsets, type ShakeWindowOperations } from './shake';

class FakeRoot {
  attributes = new Map<string, string>();
  animations: { keyframes: Keyframe[]; cancelled: boolean }[] = [];
  getAttribute(name: string) { return this.attributes.get(name) ?? null; }
  animate(keyframes: Keyframe[]) {
    const record = { keyframes, cancelled: false };
    this.animations.push(record);
    return { cancel: () => { record.cancelled = true; } };
  }
}

class FakeWindow implements ShakeWindowOperations {
  maximized = false;
  fullscreen = false;
  scale = 1;
  position = { x: 100, y: 200 };
  moves: { x: number; y: number }[] = [];
  failMoveAt = -1;
  failed = false;
  onMove: (count: number) => void = () => undefined;
  isMaximized = async () => this.maximized;
  isFullscreen = async () => this.fullscreen;
  scaleFactor = async () => this.scale;
  outerPosition = async () => ({ ...this.position });
  setPosition = async (target: { x: number; y: number }) => {
    if (this.moves.length === this.failMoveAt && !this.failed) {
      this.failed = true;
      throw 'move refused';
    }
    this.moves.push(target);
    this.onMove(this.moves.length);
  };
}

function setup(options: { inShell?: boolean; motion?: string; systemReduced?: boolean } = {}) {
  const root = new FakeRoot();
  if (options.motion) root.attributes.set('data-motion', options.motion);
  const window = new FakeWindow();
  const fanfare = { played: 0, stopped: 0 };
  const shakeWindow = createShaker({
    windowOperations: options.inShell === false ? undefined : window,
    root: () => root as unknown as HTMLElement,
    systemPrefersReducedMotion: () => options.systemReduced ?? false,
    playFanfare: () => {
      fanfare.played += 1;
      return () => { fanfare.stopped += 1; };
    },
  });
  return { root, window, fanfare, shakeWindow };
}

const stepCount = shakeOffsets.length - 1;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('shakeWindow', () => {
  it('moves the window through the offsets scaled and rounded, then puts it back', async () => {
    const { window, root, fanfare, shakeWindow } = setup();
    window.scale = 1.25;
    shakeWindow();
    await vi.runAllTimersAsync();
    expect(fanfare.played).toBe(1);
    expect(window.moves).toHaveLength(stepCount + 1);
    // -8 * 1.25 = -10, 3 * 1.25 = 3.75 -> 4, -2 * 1.25 = -2.5 -> -2 (halves towards positive)
    expect(window.moves.slice(0, 3)).toEqual([{ x: 90, y: 204 }, { x: 110, y: 196 }, { x: 91, y: 198 }]);
    expect(window.moves.at(-1)).toEqual({ x: 100, y: 200 });
    expect(root.animations).toHaveLength(0);
  });

  it.each([
    ['maximised', { maximized: true }],
    ['fullscreen', { fullscreen: true }],
  ])('shakes the page instead of a %s window', async (_, state) => {
    const { window, root, shakeWindow } = setup();
    Object.assign(window, state);
    shakeWindow();
    await vi.runAllTimersAsync();
    expect(window.moves).toHaveLength(0);
    expect(root.animations).toHaveLength(1);
    expect(root.animations[0]!.keyframes).toHaveLength(shakeOffsets.length);
  });

  it('shakes the page outside the desktop shell', async () => {
    const { root, shakeWindow } = setup({ inShell: false });
    shakeWindow();
    expect(root.animations[0]!.keyframes[1]).toEqual({ transform: 'translate(-8px, 3px)' });
  });

  it.each([
    ['reduced motion', { motion: 'reduced' }, false],
    ['the system asking for less motion', { motion: 'system', systemReduced: true }, false],
    ['full motion although the system asks for less', { motion: 'full', systemReduced: true }, true],
  ])('with %s', async (_, options, shakes) => {
    const { window, root, fanfare, shakeWindow } = setup(options);
    shakeWindow();
    await vi.runAllTimersAsync();
    expect(fanfare.played).toBe(1);
    expect(window.moves.length > 0).toBe(shakes);
    expect(root.animations).toHaveLength(0);
  });

  it('falls back to the page after a failed move and still puts the window back', async () => {
    const { window, root, shakeWindow } = setup();
    window.failMoveAt = 3;
    shakeWindow();
    await vi.runAllTimersAsync();
    expect(window.moves).toHaveLength(4);
    expect(window.moves.at(-1)).toEqual({ x: 100, y: 200 });
    expect(root.animations).toHaveLength(1);
  });

  it('stops a cancelled shake before its next move, restores the window and silences the fanfare', async () => {
    const { window, fanfare, shakeWindow } = setup();
    const cancel = shakeWindow();
    window.onMove = (count) => { if (count === 2) cancel(); };
    await vi.runAllTimersAsync();
    expect(window.moves).toEqual([{ x: 92, y: 203 }, { x: 108, y: 197 }, { x: 100, y: 200 }]);
    expect(fanfare.stopped).toBe(1);
  });

  it('starts a second shake only after the first has put the window back', async () => {
    const { window, fanfare, shakeWindow } = setup();
    const cancelFirst = shakeWindow();
    await vi.advanceTimersByTimeAsync(60);
    cancelFirst();
    shakeWindow();
    await vi.runAllTimersAsync();
    const restoreIndex = window.moves.findIndex((move, index) => index > 0 && move.x === 100 && move.y === 200);
    expect(restoreIndex).toBe(2);
    expect(window.moves.slice(restoreIndex + 1)).toHaveLength(stepCount + 1);
    expect(window.moves.at(-1)).toEqual({ x: 100, y: 200 });
    expect(fanfare.played).toBe(2);
  });
});
