import { describe, expect, it } from 'vitest';
import type { CardRecord, Snapshot } from '../bridge/records';
import { fileCardData, initialMemoryState, memoryStateAfterConnect, nextLatestBlock, putReading } from './memoryState';

const card = (fields: Partial<CardRecord> = {}): CardRecord => ({
  uidHex: 'ABAF45E0',
  uidRawHex: 'E0 45 AF AB',
  atqaHex: '04 00',
  uidDecimal: '2880390624',
  cardType: 'S50',
  data: Array.from({ length: 16 }, (_, index) => index),
  block: 4,
  timestamp: 1000,
  ...fields,
});

describe('filing card data', () => {
  it.each([
    ['an Ultralight page', { cardType: 'Ultralight', block: 4 }, 'page'],
    ['a block above 63', { block: 64 }, 'page'],
    ['block 63 of an S50 card', { block: 63 }, 'block'],
    ['a card number without data', { data: null, block: null }, 'none'],
    ['data without a block', { block: null }, 'none'],
  ] as const)('files %s as %s', (_, fields, where) => {
    const state = fileCardData(initialMemoryState, card(fields));
    expect(state.pageReading !== null).toBe(where === 'page');
    expect(state.readCache.size).toBe(where === 'block' ? 1 : 0);
  });

  it('keeps one card in the read cache', () => {
    let cache = putReading(new Map(), { block: 1, data: [1], uid: 'A', timestamp: 1 });
    cache = putReading(cache, { block: 2, data: [2], uid: 'A', timestamp: 2 });
    cache = putReading(cache, { block: 2, data: [3], uid: 'A', timestamp: 3 });
    expect([...cache.values()].map((reading) => reading.data[0])).toEqual([1, 3]);
    cache = putReading(cache, { block: 5, data: [5], uid: 'B', timestamp: 4 });
    expect([...cache.keys()]).toEqual([5]);
  });

  it('resets the working state after a connect, advancing the editor revision', () => {
    const dirty = { ...fileCardData(initialMemoryState, card()), editorDirty: true, composerDirty: true, previewHex: '7F', writeArea: Array(16).fill('AA') };
    const reset = memoryStateAfterConnect({ ...dirty, editorRevision: 3 });
    expect(reset).toEqual({ ...initialMemoryState, readCache: new Map(), editorRevision: 4 });
  });
});

describe('latest block', () => {
  const snapshotWith = (lastCard: CardRecord | null, connected = true) =>
    ({ connection: { connected }, lastCard }) as Snapshot;
  const withData = card();

  it.each([
    ['a card with data replaces it', withData, snapshotWith(card({ uidHex: 'X', block: 8 })), 'X'],
    ['a card-number read of the same card keeps it', withData, snapshotWith(card({ data: null, block: null })), withData.uidHex],
    ['a card-number read of another card clears it', withData, snapshotWith(card({ uidHex: 'Y', data: null, block: null })), null],
    ['no last card clears it', withData, snapshotWith(null), null],
    ['a disconnect clears it', withData, snapshotWith(withData, false), null],
  ])('%s', (_, current, snapshot, uid) => {
    expect(nextLatestBlock(current, snapshot)?.uidHex ?? null).toBe(uid);
  });
});
