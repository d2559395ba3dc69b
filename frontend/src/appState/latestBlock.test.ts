import { afterEach, describe, expect, it, vi } from 'vitest';
import { cardRecord } from '../bridge/fixtures/cardRecord';
import type { CardRecord, CommandRequest, CommandResult, Snapshot } from '../bridge/records';
import { autoModeRequest } from '../readerModule/requests';
import { BrowserSimulator } from '../simulator/browserSimulator';
import { latestBlockAfterResult, nextLatestBlock, noLatestBlock, type LatestBlock } from './latestBlock';

const card = cardRecord;

describe('latest block', () => {
  const snapshotWith = (lastCard: CardRecord | null, connected = true) =>
    ({ connection: { connected }, lastCard }) as Snapshot;
  const withData = card();
  /** The block shown after a snapshot whose last card was `earlier`. */
  const showing = (block: CardRecord | null, earlier: CardRecord | null = block): LatestBlock => ({ block, snapshotCard: earlier });

  it.each([
    ['a card with data replaces it', showing(withData), snapshotWith(card({ uidHex: 'X', block: 8 })), 'X'],
    ['a card-number read of the same card keeps it', showing(withData), snapshotWith(card({ data: null, block: null })), withData.uidHex],
    ['a card-number read of another card clears it', showing(withData), snapshotWith(card({ uidHex: 'Y', data: null, block: null })), null],
    ['no last card clears it', showing(withData), snapshotWith(null), null],
    ['a disconnect clears it', showing(withData), snapshotWith(withData, false), null],
    ['a read\'s answer stands against the earlier record a snapshot still shows',
      showing(withData, card({ uidHex: 'X' })), snapshotWith(card({ uidHex: 'X' })), withData.uidHex],
    ['a new record with an earlier timestamp, after the clock was set back, replaces it',
      showing(withData), snapshotWith(card({ uidHex: 'X', timestamp: 999 })), 'X'],
  ])('%s', (_, current, snapshot, uid) => {
    expect(nextLatestBlock(current, snapshot).block?.uidHex ?? null).toBe(uid);
  });

  it('keeps the same object while a snapshot brings the block it already holds', () => {
    const current = showing(withData, null);
    expect(nextLatestBlock(current, snapshotWith(card())).block).toBe(withData);
  });

  const result = (status: number, answered: CardRecord | null) => ({ command: 0x11, status, data: [status], message: '', card: answered });
  it.each([
    ['a block read gives its block', result(0, card({ uidHex: 'X', block: 8 })), 'X'],
    ['a card-number read keeps the block', result(0, card({ uidHex: 'X', data: null, block: null })), withData.uidHex],
    ['a failed read keeps the block', result(1, null), withData.uidHex],
  ])('after a command, %s', (_, answer, uid) => {
    expect(latestBlockAfterResult(showing(withData), answer).block?.uidHex ?? null).toBe(uid);
  });
});

describe('latest block of automatic block reports while the clock is set back', () => {
  afterEach(() => vi.useRealTimers());

  it('takes the second card\'s report although its timestamp is an hour earlier', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-03-01T10:00:00Z'));
    const simulator = new BrowserSimulator();
    await simulator.call('connect_device', { config: { port: '', baudRate: 115200, address: 0, timeoutMs: 1500, simulation: true } });
    const snapshot = async () => (await simulator.call('get_snapshot')) as Snapshot;
    const execute = async (request: CommandRequest) => (await simulator.call('execute_command', { request })) as CommandResult;
    const shown = await snapshot();
    expect((await execute(autoModeRequest(2, 4, shown.configuration, shown.autoBlock))).status).toBe(0);

    let latest = noLatestBlock;
    await simulator.call('simulate_next_card');
    latest = nextLatestBlock(latest, await snapshot());
    const first = latest.block;
    expect(first?.block).toBe(4);

    vi.setSystemTime(new Date('2026-03-01T09:00:00Z'));
    await simulator.call('simulate_next_card');
    latest = nextLatestBlock(latest, await snapshot());
    expect(latest.block?.uidHex).not.toBe(first?.uidHex);
    expect(latest.block!.timestamp).toBeLessThan(first!.timestamp);
  });
});
