/** The memory page's working state, held by the shell so it outlives page changes, and its transitions. */
import type { CardRecord, CommandRequest } from '../bridge/records';
import { blockCount, blockSize, isUltralight, lastBlock, sectorBlocks } from '../readerModule/cardLayout';
import { writeBlockRequest } from '../readerModule/requests';
import { parseHexBytes, toHex } from '../shared/hex';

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

export interface BatchProgress {
  current: number;
  total: number;
}

export type ReadCache = ReadonlyMap<number, BlockReading>;
export type EditorMode = 'hex' | 'text';
export type MemoryMode = 'classic' | 'pages';

export interface MemoryState {
  selectedBlock: number;
  writeArea: readonly string[];
  editorDirty: boolean;
  composerDirty: boolean;
  editorRevision: number;
  editorMode: EditorMode;
  memoryMode: MemoryMode;
  readCache: ReadCache;
  pageReading: PageReading | null;
  pageStart: number;
  previewHex: string;
  batchProgress: BatchProgress | null;
  lastSeenCardTime: number;
}

const composerApplyMessage = '请先应用编码内容到写入区，再预览或写入';

const zeroWriteArea = (): string[] => Array.from({ length: blockSize }, () => '00');

/** The write-area cells of a block's bytes. */
const cellsOf = (bytes: readonly number[]): string[] => bytes.map((byte) => toHex([byte]));

export const initialMemoryState: MemoryState = Object.freeze({
  selectedBlock: 1,
  writeArea: zeroWriteArea(),
  editorDirty: false,
  composerDirty: false,
  editorRevision: 0,
  editorMode: 'hex',
  memoryMode: 'classic',
  readCache: new Map(),
  pageReading: null,
  pageStart: 0,
  previewHex: '',
  batchProgress: null,
  lastSeenCardTime: 0,
});

/** The blocks a batch read visits: the whole card, or the selected block's sector. */
export function batchBlocks(wholeCard: boolean, selectedBlock: number): number[] {
  return wholeCard ? Array.from({ length: blockCount }, (_, block) => block) : sectorBlocks(selectedBlock);
}

/** The write area's bytes; an empty cell counts as 0. */
export function writeAreaBytes(writeArea: readonly string[]): number[] {
  return writeArea.map((cell) => (cell === '' ? 0 : Number.parseInt(cell, 16)));
}

/** Stores a reading; readings of any other card leave the cache first. */
export function putReading(cache: ReadCache, reading: BlockReading): ReadCache {
  const next = new Map<number, BlockReading>();
  for (const [block, kept] of cache) if (kept.uid === reading.uid) next.set(block, kept);
  next.set(reading.block, reading);
  return next;
}

/** Ultralight cards and blocks above 63 are pages, not blocks of the 64-block map. */
function isPageReading(card: Pick<CardRecord, 'cardType' | 'block'>): boolean {
  return isUltralight(card) || (card.block ?? 0) > lastBlock;
}

function withPageReading(state: MemoryState, card: CardRecord & { data: number[]; block: number }): MemoryState {
  return { ...state, pageReading: { page: card.block, data: card.data, uid: card.uidHex } };
}

const readingOf = (card: CardRecord & { data: number[]; block: number }): BlockReading =>
  ({ block: card.block, data: card.data, uid: card.uidHex, timestamp: card.timestamp });

function carriesBlockData(card: CardRecord | null): card is CardRecord & { data: number[]; block: number } {
  return card !== null && card.data !== null && card.block !== null;
}

/**
 * Takes the shell's newest block, from a command answer or an automatic block report, except while a
 * batch read runs, which files its own readings. Each block is taken once: the block whose timestamp
 * is the last one taken is not taken again; an older timestamp is a new block after the clock was set
 * back.
 */
export function takeLatestBlock(state: MemoryState, card: CardRecord | null): MemoryState {
  if (state.batchProgress !== null || card === null || card.timestamp === state.lastSeenCardTime) return state;
  if (!carriesBlockData(card)) return state;
  const seen = { ...state, lastSeenCardTime: card.timestamp };
  const toPages = isPageReading(card) || state.memoryMode === 'pages';
  return toPages ? withPageReading(seen, card) : storeReading(seen, readingOf(card));
}

function replaceWriteArea(state: MemoryState, bytes: readonly number[] | null): MemoryState {
  return {
    ...state,
    writeArea: bytes === null ? zeroWriteArea() : cellsOf(bytes),
    editorDirty: false,
    composerDirty: false,
    editorRevision: state.editorRevision + 1,
  };
}

/**
 * Stores a reading that came without the editor asking for it (a batch read, a snapshot): an editor
 * on that block with nothing unwritten shows it, as `selectBlock` would; edits and drafts stay.
 */
export function storeReading(state: MemoryState, reading: BlockReading): MemoryState {
  const stored = { ...state, readCache: putReading(state.readCache, reading) };
  if (reading.block !== state.selectedBlock || state.editorDirty || state.composerDirty) return stored;
  return { ...replaceWriteArea(stored, reading.data), previewHex: '' };
}

/** Shows another block: its cached bytes or zeros, with a clean editor. */
export function selectBlock(state: MemoryState, block: number): MemoryState {
  const reading = state.readCache.get(block);
  return { ...replaceWriteArea(state, reading?.data ?? null), selectedBlock: block, previewHex: '' };
}

/** After a successful single read: the bytes go to the editor; an Ultralight card switches to page mode. */
export function loadReadBlock(state: MemoryState, card: CardRecord & { data: number[] }): MemoryState {
  if (isUltralight(card)) return { ...state, memoryMode: 'pages' };
  return replaceWriteArea(state, card.data);
}

/** A keystroke in a HEX cell: taken only when it is 0 to 2 hexadecimal digits. */
export function typeCell(state: MemoryState, index: number, typed: string): MemoryState {
  const value = typed.toUpperCase();
  if (!/^[0-9A-F]{0,2}$/.test(value)) return state;
  const writeArea = state.writeArea.map((cell, at) => (at === index ? value : cell));
  return { ...state, writeArea, editorDirty: true };
}

/** Pads every cell to two digits, as when a cell loses the focus. */
export function padCells(state: MemoryState): MemoryState {
  if (state.writeArea.every((cell) => cell.length === 2)) return state;
  return { ...state, writeArea: state.writeArea.map((cell) => cell.padStart(2, '0')) };
}

/** A composer draft applied to the write area. */
export function applyDraft(state: MemoryState, bytes: readonly number[]): MemoryState {
  return { ...state, writeArea: cellsOf(bytes), editorDirty: true, composerDirty: false, previewHex: '' };
}

export function fillZero(state: MemoryState): MemoryState {
  return { ...replaceWriteArea(state, null), editorDirty: true, previewHex: '' };
}

/** A block entry of a memory dump loaded into the editor. */
export function loadImported(state: MemoryState, bytes: readonly number[]): MemoryState {
  return { ...replaceWriteArea(state, bytes), editorDirty: true, previewHex: '' };
}

/** After a successful write: the editor is clean and the block's old reading is gone. */
export function afterWrite(state: MemoryState, block: number): MemoryState {
  const readCache = new Map(state.readCache);
  readCache.delete(block);
  return { ...state, editorDirty: false, readCache };
}

export function setComposerDirty(state: MemoryState, composerDirty: boolean): MemoryState {
  return state.composerDirty === composerDirty ? state : { ...state, composerDirty };
}

/** The working state after a successful connect. */
export function memoryStateAfterConnect(state: MemoryState): MemoryState {
  return {
    ...replaceWriteArea(state, null),
    readCache: new Map(),
    pageReading: null,
    previewHex: '',
  };
}

/** The 0x12 request that writes the write area to the selected block. */
export function buildWriteRequest(state: MemoryState): CommandRequest {
  if (state.composerDirty) throw new Error(composerApplyMessage);
  return writeBlockRequest(state.selectedBlock, parseHexBytes(state.writeArea.join(' '), blockSize));
}
