import { describe, expect, it } from 'vitest';
import { cardRecord } from '../bridge/fixtures/cardRecord';
import type { CardRecord, Snapshot } from '../bridge/records';
import { latestBlockAfterResult, nextLatestBlock } from './latestBlock';

const card = cardRecord;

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
    ['an older block, from a snapshot taken before the read, keeps it', withData, snapshotWith(card({ uidHex: 'X', timestamp: 999 })), withData.uidHex],
  ])('%s', (_, current, snapshot, uid) => {
    expect(nextLatestBlock(current, snapshot)?.uidHex ?? null).toBe(uid);
  });

  const result = (status: number, answered: CardRecord | null) => ({ command: 0x11, status, data: [status], message: '', card: answered });
  it.each([
    ['a block read gives its block', result(0, card({ uidHex: 'X', block: 8 })), 'X'],
    ['a card-number read keeps the block', result(0, card({ uidHex: 'X', data: null, block: null })), withData.uidHex],
    ['a failed read keeps the block', result(1, null), withData.uidHex],
  ])('after a command, %s', (_, answer, uid) => {
    expect(latestBlockAfterResult(withData, answer)?.uidHex ?? null).toBe(uid);
  });
});
