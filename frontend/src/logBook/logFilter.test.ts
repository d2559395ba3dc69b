import { describe, expect, it } from 'vitest';
import type { LogEntry } from '../bridge/records';
import { filterLogs, logEventName, type LogFilter } from './logFilter';

function entry(id: number, fields: Partial<LogEntry>): LogEntry {
  return { id, timestamp: 1_000 + id, direction: 'system', command: null, hex: '', message: '', level: 'info', ...fields };
}

const entries: LogEntry[] = [
  entry(1, { message: '模拟设备已连接', level: 'success' }),
  entry(2, { direction: 'tx', command: 0x10, hex: '7F 03 05 10 16', message: '' }),
  entry(3, { direction: 'rx', command: 0x90, hex: '7F 0A 05 90 00', message: '操作成功', level: 'success' }),
  entry(4, { message: '等待应答超时', level: 'warning' }),
  entry(5, { direction: 'tx', command: 0x30, hex: '7F 04 05 30 07 35', level: 'error' }),
  entry(6, { direction: 'rx', command: 0x93, hex: '7F 05 05 93 00 AA', message: '自动上报' }),
];

const ids = (found: LogEntry[]) => found.map(({ id }) => id);

describe('logEventName', () => {
  it.each<[string, Partial<LogEntry>, string]>([
    ['a request', { command: 0x10 }, '读取卡号'],
    ['an answer, by its request code', { command: 0x90 }, '读取卡号'],
    ['an answer code without a name', { command: 0x93 }, '设备上报'],
    ['an entry without a command', { command: null }, '会话事件'],
  ])('names %s', (_, fields, name) => {
    expect(logEventName(entry(0, fields))).toBe(name);
  });
});

describe('filterLogs', () => {
  it.each<[LogFilter, number[]]>([
    ['all', [1, 2, 3, 4, 5, 6]],
    ['tx', [2, 5]],
    ['rx', [3, 6]],
    ['system', [1, 4]],
    ['error', [4, 5]],
  ])('filter %s keeps %j', (filter, kept) => {
    expect(ids(filterLogs(entries, filter, '', 'zh-CN'))).toEqual(kept);
  });

  it.each<[string, 'zh-CN' | 'en', LogFilter, number[]]>([
    ['读取卡号', 'zh-CN', 'all', [2, 3]],
    ['  READ card ID ', 'en', 'all', [2, 3]],
    ['read card id', 'zh-CN', 'all', []],
    ['读取卡号', 'en', 'rx', [3]],
    ['device report', 'en', 'all', [6]],
    ['session event', 'en', 'all', [1, 4]],
    ['会话事件', 'zh-CN', 'error', [4]],
    ['7f 04', 'zh-CN', 'all', [5]],
    ['操作成功', 'zh-CN', 'all', [3]],
    ['   ', 'en', 'tx', [2, 5]],
    ['no such text', 'en', 'all', []],
  ])('search %j in %s with filter %s keeps %j', (search, language, filter, kept) => {
    expect(ids(filterLogs(entries, filter, search, language))).toEqual(kept);
  });

  it('finds a message by its English translation', () => {
    const connected = filterLogs(entries, 'all', 'simulated device connected', 'en');
    expect(ids(connected)).toEqual([1]);
  });
});
