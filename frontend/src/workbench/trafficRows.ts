// The traffic stream's visible rows and its focus.
import type { LogEntry } from '../bridge/records';

const visibleRowLimit = 100;

/** The newest rows of the filtered entries, newest first. */
export function visibleRows(filtered: readonly LogEntry[]): LogEntry[] {
  return filtered.slice(-visibleRowLimit).reverse();
}

/**
 * Whether two log books hold the same entries. Entries never change once logged and carry rising
 * ids, so the same count with the same first and last ids means the same list.
 */
export function sameLogBook(a: readonly LogEntry[], b: readonly LogEntry[]): boolean {
  return a === b || (a.length === b.length && a[0]?.id === b[0]?.id && a.at(-1)?.id === b.at(-1)?.id);
}

/** The selected entry, else the newest visible entry that is not a session event, else none. */
export function focusedEntry(selected: LogEntry | null, rows: readonly LogEntry[]): LogEntry | null {
  return selected ?? rows.find((entry) => entry.direction !== 'system') ?? null;
}
