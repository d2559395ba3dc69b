import { describe, expect, it } from 'vitest';
import { cardRecord } from '../bridge/fixtures/cardRecord';
import type { CardRecord } from '../bridge/records';
import {
  afterWrite,
  applyDraft,
  batchBlocks,
  buildWriteRequest,
  fillZero,
  initialMemoryState,
  loadImported,
  loadReadBlock,
  memoryStateAfterConnect,
  padCells,
  putReading,
  selectBlock,
  setComposerDirty,
  storeReading,
  takeLatestBlock,
  typeCell,
  type MemoryState,
} from './memoryState';

const card = cardRecord;

const bytesOf = (value: number) => Array<number>(16).fill(value);
const cells = (text: string) => Array<string>(16).fill(text);
const reading = (block: number, value: number, uid = 'ABAF45E0') => ({ block, data: bytesOf(value), uid, timestamp: block });

/** A state with unwritten bytes, an unapplied draft and a preview, on block 5 with block 5 cached. */
const busyEditor: MemoryState = {
  ...initialMemoryState,
  selectedBlock: 5,
  readCache: new Map([[5, reading(5, 0x55)]]),
  writeArea: cells('AA'),
  editorDirty: true,
  composerDirty: true,
  editorRevision: 7,
  previewHex: '7F 00 12',
};

describe('the editor through the lifecycle events', () => {
  type Row = [string, (state: MemoryState) => MemoryState, string[], boolean, boolean, number, string];
  it.each<Row>([
    ['selectBlock of a cached block', (s) => selectBlock(s, 5), cells('55'), false, false, 8, ''],
    ['selectBlock of a block not read', (s) => selectBlock(s, 6), cells('00'), false, false, 8, ''],
    ['readBlock success', (s) => loadReadBlock(s, { ...card(), data: bytesOf(0x11) }), cells('11'), false, false, 8, '7F 00 12'],
    ['a HEX cell typed', (s) => typeCell(s, 0, 'b'), ['B', ...cells('AA').slice(1)], true, true, 7, '7F 00 12'],
    ['a draft applied', (s) => applyDraft(s, bytesOf(0x22)), cells('22'), true, false, 7, ''],
    ['fill zero', fillZero, cells('00'), true, false, 8, ''],
    ['an import loaded', (s) => loadImported(s, bytesOf(0x33)), cells('33'), true, false, 8, ''],
    ['a write success', (s) => afterWrite(s, 5), cells('AA'), false, true, 7, '7F 00 12'],
    ['composer typing', (s) => setComposerDirty({ ...s, composerDirty: false }, true), cells('AA'), true, true, 7, '7F 00 12'],
    ['a successful connect', memoryStateAfterConnect, cells('00'), false, false, 8, ''],
  ])('%s', (_, event, writeArea, editorDirty, composerDirty, editorRevision, previewHex) => {
    const next = event(busyEditor);
    expect(next.writeArea).toEqual(writeArea);
    expect(next.editorDirty).toBe(editorDirty);
    expect(next.composerDirty).toBe(composerDirty);
    expect(next.editorRevision).toBe(editorRevision);
    expect(next.previewHex).toBe(previewHex);
  });

  it('empties the read cache and the page reading on connect, and keeps block and modes', () => {
    const state = { ...busyEditor, pageReading: { page: 4, data: bytesOf(1), uid: 'X' }, memoryMode: 'pages' as const };
    const next = memoryStateAfterConnect(state);
    expect([next.readCache.size, next.pageReading, next.selectedBlock, next.memoryMode]).toEqual([0, null, 5, 'pages']);
  });

  it('drops the read of a block just written, keeping the written bytes', () => {
    const state = { ...busyEditor, selectedBlock: 8, readCache: new Map([[8, reading(8, 1)], [9, reading(9, 2)]]) };
    const next = afterWrite(state, 8);
    expect([...next.readCache.keys()]).toEqual([9]);
    expect(next.writeArea).toEqual(cells('AA'));
  });

  it('sends an Ultralight read to page mode and leaves the editor alone', () => {
    const next = loadReadBlock(busyEditor, { ...card({ cardType: 'Ultralight' }), data: bytesOf(9) });
    expect(next).toEqual({ ...busyEditor, memoryMode: 'pages' });
  });
});

describe('HEX cells', () => {
  it.each([['g'], ['ABC'], [' 1'], ['0x']])('ignores the keystroke %j', (typed) => {
    expect(typeCell(initialMemoryState, 3, typed)).toBe(initialMemoryState);
  });

  it('pads every short cell when one loses the focus, and leaves a padded area as it is', () => {
    const typed = typeCell(typeCell(initialMemoryState, 0, 'a'), 1, '');
    expect(padCells(typed).writeArea.slice(0, 3)).toEqual(['0A', '00', '00']);
    expect(padCells(initialMemoryState)).toBe(initialMemoryState);
  });
});

describe('the write request', () => {
  it.each([
    ['a data block', 4, false],
    ['a sector trailer', 7, true],
  ])('writes %s with confirmedWrite %s', (_, block, confirmedWrite) => {
    const request = buildWriteRequest({ ...initialMemoryState, selectedBlock: block, writeArea: cells('5A') });
    expect(request).toEqual({ command: 0x12, parameters: [block, ...bytesOf(0x5a)], confirmedWrite });
  });

  it.each([
    ['a cell with one digit', { writeArea: ['5', ...cells('00').slice(1)] }, '请输入 16 字节的十六进制数据'],
    ['an empty cell', { writeArea: ['', ...cells('00').slice(1)] }, '请输入 16 字节的十六进制数据'],
    ['an unapplied draft', { composerDirty: true }, '请先应用编码内容到写入区，再预览或写入'],
  ])('refuses %s', (_, fields, message) => {
    expect(() => buildWriteRequest({ ...initialMemoryState, ...fields })).toThrow(new Error(message));
  });
});

describe('batch blocks', () => {
  it('visits the selected sector or the whole card in ascending order, trailers included', () => {
    expect(batchBlocks(false, 6)).toEqual([4, 5, 6, 7]);
    expect(batchBlocks(true, 6)).toEqual(Array.from({ length: 64 }, (_, block) => block));
  });
});

describe('the read cache', () => {
  it('keeps one card: a reading of another card drops the rest, a new reading of a block replaces the old', () => {
    let cache = putReading(new Map(), reading(1, 1, 'A'));
    cache = putReading(cache, reading(2, 2, 'A'));
    cache = putReading(cache, reading(2, 3, 'A'));
    expect([...cache.values()].map((kept) => kept.data[0])).toEqual([1, 3]);
    cache = putReading(cache, reading(5, 5, 'B'));
    expect([...cache.keys()]).toEqual([5]);
  });

  it('block 5 of card A and then block 6 of card B leave block 6 only', () => {
    let state = takeLatestBlock(initialMemoryState, card({ block: 5, uidHex: 'AAAA0001', timestamp: 1 }));
    state = takeLatestBlock(state, card({ block: 6, uidHex: 'BBBB0002', timestamp: 2 }));
    expect([...state.readCache.keys()]).toEqual([6]);
  });
});

describe('taking the newest block', () => {
  const batching = { ...initialMemoryState, batchProgress: { current: 2, total: 64 } };
  const pages = { ...initialMemoryState, memoryMode: 'pages' as const };
  const seen = { ...initialMemoryState, lastSeenCardTime: 1000 };

  it.each<[string, MemoryState, CardRecord | null, 'cache' | 'page' | 'none']>([
    ['an automatic block report', initialMemoryState, card({ block: 8 }), 'cache'],
    ['an Ultralight report', initialMemoryState, card({ cardType: 'Ultralight' }), 'page'],
    ['a block above 63', initialMemoryState, card({ block: 70 }), 'page'],
    ['an S50 block in page mode', pages, card(), 'page'],
    ['a card already taken', seen, card(), 'none'],
    ['block 63 of an S50 card', initialMemoryState, card({ block: 63 }), 'cache'],
    ['a card older than the last one seen, after the clock was set back', seen, card({ timestamp: 999, uidHex: 'DDCCBBAA' }), 'cache'],
    ['a card during a batch read', batching, card({ timestamp: 5 }), 'none'],
    ['a card number without data', initialMemoryState, card({ data: null, block: null }), 'none'],
    ['data without a block', initialMemoryState, card({ block: null }), 'none'],
    ['no card', initialMemoryState, null, 'none'],
  ])('takes %s: %s', (_, state, lastCard, where) => {
    const next = takeLatestBlock(state, lastCard);
    if (where === 'none') return expect(next).toBe(state);
    expect(next.lastSeenCardTime).toBe(lastCard!.timestamp);
    expect(next.readCache.size).toBe(where === 'cache' ? 1 : 0);
    expect(next.pageReading?.page ?? null).toBe(where === 'page' ? lastCard!.block : null);
  });
});

describe('a reading that the editor did not ask for', () => {
  /** Block 5 selected and shown from its old reading, with a preview. */
  const onBlock5: MemoryState = { ...busyEditor, writeArea: cells('55'), editorDirty: false, composerDirty: false };
  const cases: [string, MemoryState, number, string[], number, string][] = [
    ['shows in a clean editor on its block', onBlock5, 5, cells('66'), 8, ''],
    ['leaves a clean editor on another block', onBlock5, 6, cells('55'), 7, '7F 00 12'],
    ['leaves unwritten edits', { ...onBlock5, writeArea: cells('AA'), editorDirty: true }, 5, cells('AA'), 7, '7F 00 12'],
    ['leaves an unapplied draft', { ...onBlock5, composerDirty: true }, 5, cells('55'), 7, '7F 00 12'],
  ];
  it.each(cases)('%s, and is stored', (_, state, block, writeArea, editorRevision, previewHex) => {
    const stored = storeReading(state, reading(block, 0x66));
    expect(stored).toMatchObject({ writeArea, editorRevision, previewHex, editorDirty: state.editorDirty, composerDirty: state.composerDirty });
    expect(stored.readCache.get(block)?.data).toEqual(bytesOf(0x66));
  });

  it('reaches the editor as the newest block as from a batch read', () => {
    const newest = card({ block: 5, data: bytesOf(0x66) });
    expect(takeLatestBlock(onBlock5, newest)).toMatchObject({ writeArea: cells('66'), editorRevision: 8, previewHex: '' });
  });
});
