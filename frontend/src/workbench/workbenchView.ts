// Pure rules of the workbench: the traffic stream's visible rows and focus, and the block decoder's hiding rule.
import type { CardRecord, DeviceConfiguration, LogEntry } from '../bridge/records';
import { isSectorTrailer } from '../readerModule/cardLayout';
import { autoModeNames, otherModeText } from '../readerModule/moduleSettings';
import type { ProductFace } from '../readerModule/productFace';

export const visibleRowLimit = 100;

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

/** A block of unknown source, or a sector trailer of a block card, is never shown. */
export function hidesBlockContent(block: CardRecord): boolean {
  if (block.block === null) return true;
  return isSectorTrailer(block.block) && block.cardType !== 'Ultralight';
}

/**
 * The product the stored configuration names, whether or not a module is connected: the voice
 * mode's name follows the stored product mode, not the face shown.
 */
const storedProduct = (configuration: DeviceConfiguration | null): ProductFace =>
  configuration?.productMode === 1 ? 'tidewhelk' : 'quillmot';

/** The name of the stored automatic mode, or "未同步" without a stored configuration. */
export function savedModeName(configuration: DeviceConfiguration | null): string {
  if (configuration === null) return '未同步';
  return autoModeNames[configuration.autoMode] ?? otherModeText(configuration.autoMode, storedProduct(configuration));
}

/** The mode choice's placeholder while the stored mode is none of the three choices. */
export function unlistedModeName(configuration: DeviceConfiguration | null): string {
  return otherModeText(configuration?.autoMode ?? null, storedProduct(configuration));
}
