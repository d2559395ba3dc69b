/** The memory page's working state, held by the shell so it outlives page changes. */
import type { CardRecord, Snapshot } from '../bridge/records';

export interface BlockReading {
  block: number;
  data: number[];
  uid: string;
  timestamp: number;
}

export interface PageReading {
  page: number;
  data: number[];
  uid: string;
}

export type ReadCache = ReadonlyMap<number, BlockReading>;

export interface MemoryState {
  readCache: ReadCache;
  pageReading: PageReading | null;
  writeArea: string[];
  editorDirty: boolean;
  composerDirty: boolean;
  editorRevision: number;
  previewHex: string;
}

export const zeroWriteArea = (): string[] => Array.from({ length: 16 }, () => '00');

export const initialMemoryState: MemoryState = Object.freeze({
  readCache: new Map(),
  pageReading: null,
  writeArea: zeroWriteArea(),
  editorDirty: false,
  composerDirty: false,
  editorRevision: 0,
  previewHex: '',
});

/** Stores a reading; readings of any other card leave the cache first. */
export function putReading(cache: ReadCache, reading: BlockReading): ReadCache {
  const next = new Map<number, BlockReading>();
  for (const [block, kept] of cache) if (kept.uid === reading.uid) next.set(block, kept);
  next.set(reading.block, reading);
  return next;
}

/** Ultralight cards and blocks above 63 are pages, not blocks of the 64-block map. */
export function isPageReading(card: Pick<CardRecord, 'cardType' | 'block'>): boolean {
  return card.cardType === 'Ultralight' || (card.block ?? 0) > 63;
}

/** Files the block data that a command answer carries, if it carries any. */
export function fileCardData(state: MemoryState, card: CardRecord | null): MemoryState {
  if (card === null || card.data === null || card.block === null) return state;
  if (isPageReading(card)) return { ...state, pageReading: { page: card.block, data: card.data, uid: card.uidHex } };
  const reading = { block: card.block, data: card.data, uid: card.uidHex, timestamp: card.timestamp };
  return { ...state, readCache: putReading(state.readCache, reading) };
}

/** The working state after a successful connect. */
export function memoryStateAfterConnect(state: MemoryState): MemoryState {
  return {
    readCache: new Map(),
    pageReading: null,
    writeArea: zeroWriteArea(),
    editorDirty: false,
    composerDirty: false,
    editorRevision: state.editorRevision + 1,
    previewHex: '',
  };
}

/** The newest card record with block data of the current card, as a new snapshot leaves it. */
export function nextLatestBlock(current: CardRecord | null, snapshot: Snapshot): CardRecord | null {
  if (!snapshot.connection.connected) return null;
  const card = snapshot.lastCard;
  if (card === null) return null;
  if (card.data !== null) return card;
  return current !== null && current.uidHex === card.uidHex ? current : null;
}
