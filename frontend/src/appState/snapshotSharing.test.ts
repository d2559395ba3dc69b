import { describe, expect, it } from 'vitest';
import type { LogEntry, Snapshot } from '../bridge/records';
import { emptySnapshot } from '../bridge/emptySnapshot';
import { shareUnchanged } from './snapshotSharing';

const entry = (id: number, message = '自动上报'): LogEntry => ({
  id, timestamp: 1_700_000_000_000 + id, direction: 'rx', command: 0x90, hex: '7F 09 00 90', message, level: 'success',
});
const connected = { ...emptySnapshot.connection, connected: true, simulation: true, port: 'RX-20 Simulator' };
const snapshot = (ids: number[], changes: Partial<Snapshot> = {}): Snapshot => ({
  ...emptySnapshot, connection: connected, logs: ids.map((id) => entry(id)), ...changes,
});
const card = {
  uidHex: 'E045AFAB', uidRawHex: 'E045AFAB', atqaHex: '0400', uidDecimal: '3762663339', cardType: 'S50', data: null, block: null,
  timestamp: 1,
};
// What the bridge hands over each poll: a fresh parse of the same text.
const reparsed = (value: Snapshot): Snapshot => JSON.parse(JSON.stringify(value)) as Snapshot;

describe('shareUnchanged', () => {
  it('keeps the shown snapshot itself when a poll brings the same data', () => {
    const shown = snapshot([1, 2, 3]);
    expect(shareUnchanged(shown, reparsed(shown))).toBe(shown);
  });

  it('keeps the entries and fields that a moving log ring and a new count leave unchanged', () => {
    const shown = snapshot([1, 2, 3]);
    const polled = snapshot([2, 3, 4], { stats: { tx: 0, rx: 4, errors: 0 } });
    const shared = shareUnchanged(shown, reparsed(polled));
    expect(shared).toEqual(polled);
    expect(shared.logs[0]).toBe(shown.logs[1]);
    expect(shared.logs[1]).toBe(shown.logs[2]);
    expect(shared.logs[2]).not.toBe(polled.logs[2]);
    expect(shared.connection).toBe(shown.connection);
    expect(shared.stats).not.toBe(shown.stats);
  });

  it.each<[string, Partial<Snapshot>]>([
    ['an entry whose text changed under the same id', { logs: [entry(1), entry(2, '主动上报 · 卡号 E045AFAB')] }],
    ['the connection', { connection: { ...connected, connected: false } }],
    ['a card where there was none', { lastCard: card }],
  ])('takes the polled data for %s', (_, changes) => {
    const shown = snapshot([1, 2]);
    const polled = reparsed({ ...shown, ...changes });
    const shared = shareUnchanged(shown, polled);
    expect(shared).toEqual(polled);
    expect(shared).not.toBe(shown);
  });

  it('drops entries that left the log', () => {
    const shown = snapshot([1, 2, 3]);
    expect(shareUnchanged(shown, reparsed(snapshot([])))).toEqual(snapshot([]));
  });
});
