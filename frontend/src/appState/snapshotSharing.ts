import type { LogEntry, Snapshot } from '../bridge/records';
import { sameJson } from '../shared/sameJson';

/** The polled log, holding the shown log's entry objects wherever an entry is unchanged. */
function shareEntries(shown: readonly LogEntry[], polled: LogEntry[]): LogEntry[] {
  const shownById = new Map(shown.map((entry) => [entry.id, entry]));
  return polled.map((entry) => {
    const kept = shownById.get(entry.id);
    return kept !== undefined && sameJson(kept, entry) ? kept : entry;
  });
}

/**
 * The polled snapshot as the one to show: the shown snapshot itself when the data are the same,
 * else a snapshot that keeps every unchanged part (field, log entry) of the shown one. A page
 * keeps the snapshot it shows for as long as it shows it, so each new object graph it takes
 * outlives the engine's young collections; sharing keeps that to what actually changed.
 */
export function shareUnchanged(shown: Snapshot, polled: Snapshot): Snapshot {
  if (sameJson(shown, polled)) return shown;
  const shared = { ...polled, logs: shareEntries(shown.logs, polled.logs) };
  for (const key of Object.keys(shared) as (keyof Snapshot)[]) {
    if (sameJson(shown[key], shared[key])) Object.assign(shared, { [key]: shown[key] });
  }
  return shared;
}
