import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Snapshot } from '../bridge/records';
import { startFirstPoll, startSnapshotPolling } from './snapshotPolling';

interface Pending {
  resolve(snapshot: Snapshot): void;
  reject(reason: unknown): void;
}

function setup() {
  const pending: Pending[] = [];
  const shown: Snapshot[] = [];
  const failures: unknown[] = [];
  const stop = startSnapshotPolling({
    fetchSnapshot: () => new Promise<Snapshot>((resolve, reject) => pending.push({ resolve, reject })),
    onSnapshot: (snapshot) => shown.push(snapshot),
    onFailure: (reason) => failures.push(reason),
  });
  return { pending, shown, failures, stop };
}

const snapshot = (port: string) => ({ connection: { port } }) as Snapshot;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('snapshot polling', () => {
  it('polls at once and every 450 ms, skipping ticks while a poll is open', async () => {
    const { pending, shown, stop } = setup();
    expect(pending).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(450 * 3);
    expect(pending).toHaveLength(1);
    pending[0]!.resolve(snapshot('A'));
    await vi.advanceTimersByTimeAsync(450);
    expect(shown).toEqual([snapshot('A')]);
    expect(pending).toHaveLength(2);
    stop();
  });

  it('reports one failure per run of failures', async () => {
    const { pending, failures, stop } = setup();
    for (let poll = 0; poll < 4; poll += 1) {
      pending[poll]!.reject({ code: 'internal_error', message: `fail ${poll}` });
      await vi.advanceTimersByTimeAsync(450);
    }
    expect(failures).toEqual([{ code: 'internal_error', message: 'fail 0' }]);
    pending[4]!.resolve(snapshot('B'));
    await vi.advanceTimersByTimeAsync(450);
    pending[5]!.reject('again');
    await vi.advanceTimersByTimeAsync(450);
    pending[6]!.reject('and again');
    await vi.advanceTimersByTimeAsync(0);
    expect(failures).toHaveLength(2);
    expect(failures[1]).toBe('again');
    stop();
  });

  it('ignores answers after stopping and polls no more', async () => {
    const { pending, shown, failures, stop } = setup();
    stop();
    pending[0]!.reject('late');
    await vi.advanceTimersByTimeAsync(450 * 4);
    expect(pending).toHaveLength(1);
    expect(shown).toHaveLength(0);
    expect(failures).toHaveLength(0);
  });

  it.each<[string, (poll: Pending) => void, number, number]>([
    ['an answer', (poll) => poll.resolve(snapshot('early')), 1, 0],
    ['a failure', (poll) => poll.reject('early failure'), 0, 1],
  ])('takes a first poll started before it as its own first poll: %s', async (_, settle, shownCount, failureCount) => {
    const early: Pending[] = [];
    startFirstPoll(() => new Promise<Snapshot>((resolve, reject) => early.push({ resolve, reject })));
    const { pending, shown, failures, stop } = setup();
    expect(early).toHaveLength(1);
    expect(pending).toHaveLength(0);
    settle(early[0]!);
    await vi.advanceTimersByTimeAsync(0);
    expect(shown).toHaveLength(shownCount);
    expect(failures).toHaveLength(failureCount);
    await vi.advanceTimersByTimeAsync(450);
    expect(pending).toHaveLength(1);
    stop();
    const later = setup();
    expect(later.pending).toHaveLength(1);
    later.stop();
  });
});
