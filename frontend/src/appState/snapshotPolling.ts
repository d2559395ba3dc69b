import type { Snapshot } from '../bridge/records';

const snapshotIntervalMs = 450;

export interface SnapshotPollingHooks {
  fetchSnapshot(): Promise<Snapshot>;
  onSnapshot(snapshot: Snapshot): void;
  /** Called once for a run of failed polls; again only after a poll has succeeded. */
  onFailure(reason: unknown): void;
}

let firstPoll: Promise<Snapshot> | null = null;

/**
 * Makes the first poll's call now, before the page is first drawn, so that its answer is on its
 * way while the page is built; the next polling started takes it as its own first poll.
 */
export function startFirstPoll(fetchSnapshot: () => Promise<Snapshot>): void {
  firstPoll = fetchSnapshot();
  // Its failure is reported by the polling that takes it.
  firstPoll.catch(() => undefined);
}

function takeFirstPoll(): Promise<Snapshot> | null {
  const taken = firstPoll;
  firstPoll = null;
  return taken;
}

/**
 * Polls at once (taking a first poll already started) and then every interval; a tick is skipped
 * while the previous poll is open.
 * Returns the function that stops polling; answers that arrive after it are ignored.
 */
export function startSnapshotPolling(hooks: SnapshotPollingHooks, intervalMs = snapshotIntervalMs): () => void {
  let active = true;
  let inFlight = false;
  let failureReported = false;

  async function poll(started: Promise<Snapshot> | null = null): Promise<void> {
    if (inFlight) return;
    inFlight = true;
    try {
      const snapshot = await (started ?? hooks.fetchSnapshot());
      if (!active) return;
      failureReported = false;
      hooks.onSnapshot(snapshot);
    } catch (reason) {
      if (active && !failureReported) {
        failureReported = true;
        hooks.onFailure(reason);
      }
    } finally {
      inFlight = false;
    }
  }

  void poll(takeFirstPoll());
  const timer = setInterval(() => void poll(), intervalMs);
  return () => {
    active = false;
    clearInterval(timer);
  };
}
