import { describe, expect, it } from 'vitest';
import { sameJson } from './sameJson';

const entry = (id: number, message = '自动上报') => ({ id, direction: 'rx', command: 0x90, hex: '7F 09', message, level: 'success' });
const snapshot = (logs: unknown[], connected = true) => ({
  connection: { connected, simulation: true, port: 'RX-20 Simulator', baudRate: 115200, address: 0 },
  logs,
  lastCard: null,
  configuration: { autoMode: 0, antennaGain: 3 },
});

describe('sameJson', () => {
  it.each<[string, unknown, unknown, boolean]>([
    ['equal snapshots parsed apart', snapshot([entry(1), entry(2)]), snapshot([entry(1), entry(2)]), true],
    ['key order aside', { a: 1, b: [true, null] }, { b: [true, null], a: 1 }, true],
    ['one entry more', snapshot([entry(1), entry(2)]), snapshot([entry(1), entry(2), entry(3)]), false],
    ['a ring that moved on by one', snapshot([entry(1), entry(2)]), snapshot([entry(2), entry(3)]), false],
    ['one text deep inside', snapshot([entry(1), entry(2)]), snapshot([entry(1), entry(2, '主动上报 · 卡号')]), false],
    ['a flag', snapshot([]), snapshot([], false), false],
    ['null against an object', { lastCard: null }, { lastCard: {} }, false],
    ['an empty array against an empty object', [], {}, false],
    ['a missing key against an undefined-free twin', { a: 1, b: 2 }, { a: 1, c: 2 }, false],
    ['0 against false', [0], [false], false],
    ['"1" against 1', { n: '1' }, { n: 1 }, false],
  ])('%s', (_, a, b, same) => {
    expect(sameJson(a, b)).toBe(same);
    expect(sameJson(b, a)).toBe(same);
  });
});
