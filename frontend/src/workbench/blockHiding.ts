import type { CardRecord } from '../bridge/records';
import { isSectorTrailer, isUltralight } from '../readerModule/cardLayout';

/** A block of unknown source, or a sector trailer of a block card, is never shown. */
export function hidesBlockContent(block: CardRecord): boolean {
  if (block.block === null) return true;
  return isSectorTrailer(block.block) && !isUltralight(block);
}
