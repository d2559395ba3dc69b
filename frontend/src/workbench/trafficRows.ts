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

const hexBytes = /^[0-9A-F]{2}( [0-9A-F]{2})*$/;

/**
 * A frame's hex text cut to `room` characters at a byte boundary, ending with an ellipsis when
 * bytes are left out. Other texts (a hiding marker) and a room not known come back whole.
 */
export function bytesInRoom(hex: string, room: number | null): string {
  if (room === null || hex.length <= room || !hexBytes.test(hex)) return hex;
  // Each byte shown takes its two digits and a space, the last one's space given to the ellipsis.
  const shown = Math.floor(room / 3);
  return shown > 0 ? `${hex.slice(0, shown * 3 - 1)}…` : '…';
}
