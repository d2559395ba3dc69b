import { describe, expect, it } from 'vitest';
import type { CardRecord, LogEntry } from '../bridge/records';
import { focusedEntry, hidesBlockContent, sameLogBook, savedModeName, unlistedModeName, visibleRows } from './workbenchView';
import type { DeviceConfiguration } from '../bridge/records';

function entry(id: number, direction: LogEntry['direction'] = 'tx'): LogEntry {
  return { id, timestamp: id, direction, command: 0x10, hex: '', message: '', level: 'info' };
}

function block(fields: Partial<CardRecord>): CardRecord {
  return {
    uidHex: 'ABAF45E0', uidRawHex: 'E0 45 AF AB', atqaHex: '04 00', uidDecimal: '2880390624', cardType: 'S50',
    data: new Array(16).fill(0), block: 4, timestamp: 0, ...fields,
  };
}

describe('visibleRows', () => {
  it('shows the newest 100 of 150 entries, newest first', () => {
    const rows = visibleRows(Array.from({ length: 150 }, (_, index) => entry(index + 1)));
    expect(rows).toHaveLength(100);
    expect(rows[0]?.id).toBe(150);
    expect(rows.at(-1)?.id).toBe(51);
  });
});

describe('sameLogBook', () => {
  const book = [entry(1), entry(2), entry(3)];
  it.each<[string, LogEntry[], boolean]>([
    ['a fresh copy of the same entries', book.map((logged) => ({ ...logged })), true],
    ['one more entry', [...book, entry(4)], false],
    ['the oldest entry dropped for a new one', [entry(2), entry(3), entry(4)], false],
    ['a cleared and refilled book', [entry(7), entry(8), entry(9)], false],
    ['an empty book', [], false],
  ])('%s: %s', (_, other, same) => {
    expect(sameLogBook(book, other)).toBe(same);
  });
});

describe('focusedEntry', () => {
  const rows = [entry(5, 'system'), entry(4, 'rx'), entry(3, 'tx')];
  it.each<[string, LogEntry | null, readonly LogEntry[], number | undefined]>([
    ['follows the newest entry that is not a session event', null, rows, 4],
    ['keeps the selected entry, also when it left the rows', entry(1), rows, 1],
    ['is none with only session events', null, [entry(2, 'system')], undefined],
  ])('%s', (_, selected, shown, id) => {
    expect(focusedEntry(selected, shown)?.id).toBe(id);
  });
});

describe('hidesBlockContent', () => {
  it.each<[Partial<CardRecord>, boolean]>([
    [{ block: 7, cardType: 'S50' }, true],
    [{ block: 3, cardType: '未知 (08 00)' }, true],
    [{ block: 7, cardType: 'Ultralight' }, false],
    [{ block: null, cardType: 'Ultralight' }, true],
    [{ block: 4, cardType: 'S50' }, false],
    [{ block: 0, cardType: 'S50' }, false],
  ])('%j hidden: %s', (fields, hidden) => {
    expect(hidesBlockContent(block(fields))).toBe(hidden);
  });
});

describe('the stored mode\'s name and the mode choice\'s placeholder', () => {
  const stored = (autoMode: number, productMode: number | null = 0) => ({ autoMode, productMode }) as DeviceConfiguration;
  it.each<[DeviceConfiguration | null, string, string]>([
    [null, '未同步', '当前设备模式不支持，请选择模式'],
    [stored(0), '自动读卡号', '当前设备模式不支持，请选择模式'],
    [stored(1), '关闭自动读取', '当前设备模式不支持，请选择模式'],
    [stored(2, 1), '自动读数据块', '当前设备模式不支持，请选择模式'],
    [stored(3), '语音自动读取', '语音自动读取'],
    [stored(3, null), '语音自动读取', '语音自动读取'],
    [stored(3, 1), '语音模式 · 请在扩展页设置', '语音模式 · 请在扩展页设置'],
    [stored(7, 1), '当前设备模式不支持，请选择模式', '当前设备模式不支持，请选择模式'],
  ])('stored %j is named %s, with the placeholder %s', (configuration, name, placeholder) => {
    expect(savedModeName(configuration)).toBe(name);
    expect(unlistedModeName(configuration)).toBe(placeholder);
  });
});
