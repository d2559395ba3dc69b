/** The memory layout of the cards the module reads. */
import type { CardRecord } from '../bridge/records';
import { Command } from './commands';

/** The bytes of one block. */
export const blockSize = 16;

/** The last block of a 1K block card (16 sectors of 4 blocks). */
export const lastBlock = 63;

export const blockCount = lastBlock + 1;

export const blocksPerSector = 4;

export const sectorOf = (block: number): number => Math.floor(block / blocksPerSector);

/** The four blocks of a block's sector, in ascending order. */
export function sectorBlocks(block: number): number[] {
  const first = sectorOf(block) * blocksPerSector;
  return Array.from({ length: blocksPerSector }, (_, index) => first + index);
}

/** Block 0 holds the manufacturer's data and is read-only. */
export const isManufacturerBlock = (block: number): boolean => block === 0;

/** Sector trailers are the blocks whose two low bits are set: 3, 7, … 63. */
export function isSectorTrailer(block: number): boolean {
  return (block & 3) === 3;
}

/** An Ultralight card answers pages, not the blocks of the sector layout. */
export function isUltralight(card: Pick<CardRecord, 'cardType'>): boolean {
  return card.cardType === 'Ultralight';
}

/** Requests whose frames carry keys or sector-trailer bytes, which are never shown. */
export function carriesSecrets(command: number, parameters: readonly number[]): boolean {
  if (command === Command.loadKeys) return true;
  const block = parameters[0];
  return command === Command.writeBlock && block !== undefined && isSectorTrailer(block);
}
