// Pure rules of the workbench: the traffic stream's visible rows and focus, and the block decoder's hiding rule.
import type { CardRecord, LogEntry } from '../bridge/records';

export const visibleRowLimit = 100;

/** The newest rows of the filtered entries, newest first. */
export function visibleRows(filtered: readonly LogEntry[]): LogEntry[] {
  return filtered.slice(-visibleRowLimit).reverse();
}

/** The selected entry, else the newest visible entry that is not a session event, else none. */
export function focusedEntry(selected: LogEntry | null, rows: readonly LogEntry[]): LogEntry | null {
  return selected ?? rows.find((entry) => entry.direction !== 'system') ?? null;
}

/** A block of unknown source, or a sector trailer of a block card, is never shown. */
export function hidesBlockContent(block: CardRecord): boolean {
  if (block.block === null) return true;
  return block.block % 4 === 3 && block.cardType !== 'Ultralight';
}
