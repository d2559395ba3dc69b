import type { Snapshot } from '../bridge/records';

export const snapshotIntervalMs = 450;

export interface SnapshotPollingHooks {
  fetchSnapshot(): Promise<Snapshot>;
  onSnapshot(snapshot: Snapshot): void;
  /** Called once for a run of failed polls; again only after a poll has succeeded. */
  onFailure(reason: unknown): void;
}

/**
 * Polls at once and then every interval; a tick is skipped while the previous poll is open.
 * Returns the function that stops polling; answers that arrive after it are ignored.
 */
export function startSnapshotPolling(hooks: SnapshotPollingHooks, intervalMs = snapshotIntervalMs): () => void {
  let active = true;
  let inFlight = false;
  let failureReported = false;

  async function poll(): Promise<void> {
    if (inFlight) return;
    inFlight = true;
    try {
      const snapshot = await hooks.fetchSnapshot();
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

  void poll();
  const timer = setInterval(() => void poll(), intervalMs);
  return () => {
    active = false;
    clearInterval(timer);
  };
}
