import { describe, expect, it } from 'vitest';
import type { ConnectionInfo, LogEntry } from '../bridge/records';
import {
  buildLogExport,
  checkLogFileName,
  escapeLogText,
  logExportPreview,
  logExportScope,
  logFileNameError,
} from './logExportText';

const exportTime = new Date(Date.UTC(2026, 11, 14, 15, 35, 26, 123));
const at = (seconds: number, milliseconds = 0) => Date.UTC(2026, 11, 14, 15, 35, seconds, milliseconds);

const entries: LogEntry[] = [
  { id: 1, timestamp: at(1, 5), direction: 'system', command: null, hex: '', message: '会话开始', level: 'info' },
  { id: 2, timestamp: at(2, 40), direction: 'tx', command: 0x10, hex: 'AA 05 10 00 15', message: '读取卡号', level: 'info' },
  {
    id: 3, timestamp: at(2, 98), direction: 'rx', command: 0x91, hex: '[自动块上报可能含密钥，帧已隐藏]',
    message: '操作成功', level: 'success',
  },
  { id: 4, timestamp: at(3), direction: 'rx', command: 0xff, hex: 'AA 05 FF', message: '第一行\n第二行\tC:\\卡\r', level: 'warning' },
  { id: 5, timestamp: at(59, 999), direction: 'system', command: null, hex: '', message: 'a\\nb', level: 'error' },
];

const serialDisconnected: ConnectionInfo = {
  connected: false, simulation: false, port: '', baudRate: 115200, address: 5, profile: 'current',
};

describe('buildLogExport', () => {
  it('writes the header and every entry, byte for byte, with CR LF after every line', () => {
    const built = buildLogExport(entries, serialDisconnected, '异常 · 搜索： C:\\x', exportTime);
    expect(built.text).toBe(
      '翎鹬1号 · RX-20 通信日志\r\n' +
        '导出时间：2026-12-14T15:35:26.123Z\r\n' +
        '时间格式：UTC（ISO 8601） · 编码：UTF-8\r\n' +
        '设备：串口设备 · 未连接 · 115200 baud · ID 05\r\n' +
        '筛选范围：异常 · 搜索： C:\\\\x\r\n' +
        '记录数：5\r\n' +
        '敏感数据已隐藏；内容为打开导出窗口时的记录快照。\r\n' +
        '\r\n' +
        '[2026-12-14T15:35:01.005Z] [SYS] [INFO] [会话事件] 会话开始\r\n' +
        '[2026-12-14T15:35:02.040Z] [TX] [INFO] [10 读取卡号] 读取卡号\r\n' +
        '  HEX: AA 05 10 00 15\r\n' +
        '[2026-12-14T15:35:02.098Z] [RX] [SUCCESS] [91 读取数据块] 操作成功\r\n' +
        '  HEX: [自动块上报可能含密钥，帧已隐藏]\r\n' +
        '[2026-12-14T15:35:03.000Z] [RX] [WARNING] [FF 设备上报] 第一行\\n第二行\\tC:\\\\卡\\r\r\n' +
        '  HEX: AA 05 FF\r\n' +
        '[2026-12-14T15:35:59.999Z] [SYS] [ERROR] [会话事件] a\\\\nb\r\n',
    );
    expect(built).toMatchObject({ name: 'rx20-logs-20261214T153526Z', count: 5, scope: '异常 · 搜索： C:\\x' });
  });

  it.each<[Partial<ConnectionInfo>, string]>([
    [{ simulation: true, port: 'SIMULATED', address: 200 }, '设备：模拟设备 · SIMULATED · 115200 baud · ID C8'],
    [{ port: '/dev/ttyUSB0\n' }, '设备：串口设备 · /dev/ttyUSB0\\n · 115200 baud · ID 05'],
    [{ address: 0 }, '设备：串口设备 · 未连接 · 115200 baud · ID 00'],
  ])('describes the connection %j in line 4', (connection, line) => {
    const text = buildLogExport([], { ...serialDisconnected, ...connection }, '全部记录', exportTime).text;
    expect(text.split('\r\n')[3]).toBe(line);
  });

  it('ends an export without entries right after the empty header line', () => {
    const text = buildLogExport([], serialDisconnected, '全部记录', exportTime).text;
    expect(text.endsWith('记录数：0\r\n敏感数据已隐藏；内容为打开导出窗口时的记录快照。\r\n\r\n')).toBe(true);
  });

  it('takes the current time when none is given, for the name and line 2 alike', () => {
    const before = Date.now();
    const built = buildLogExport([], serialDisconnected, '全部记录');
    const stamp = /^导出时间：(.+)$/m.exec(built.text)?.[1] ?? '';
    expect(Date.parse(stamp)).toBeGreaterThanOrEqual(before);
    expect(Date.parse(stamp)).toBeLessThanOrEqual(Date.now());
    expect(built.name).toBe(`rx20-logs-${stamp.replace(/\.\d{3}Z$/, 'Z').replace(/[-:]/g, '')}`);
  });
});

describe('logExportScope', () => {
  it.each<[Parameters<typeof logExportScope>, string]>([
    [['all', '', false], '全部记录'],
    [['system', '', true], '系统事件 · 已暂停的记录'],
    [['error', '  ', false], '异常 · 搜索：  '],
    [['tx', ' AA 05 ', true], '发送 TX · 搜索： AA 05  · 已暂停的记录'],
    [['rx', 'x', false], '接收 RX · 搜索：x'],
  ])('%j reads %j', (view, scope) => {
    expect(logExportScope(...view)).toBe(scope);
  });
});

describe('escapeLogText', () => {
  it.each([
    ['a\\b', 'a\\\\b'],
    ['a\\nb', 'a\\\\nb'],
    ['\r\n\t', '\\r\\n\\t'],
    ['"引号" <标签> \u000b', '"引号" <标签> \u000b'],
  ])('escapes %j as %j', (text, escaped) => {
    expect(escapeLogText(text)).toBe(escaped);
  });
});

describe('checkLogFileName', () => {
  it.each([
    ['  my-log.LOG  ', 'my-log.log'],
    ['a.log.log', 'a.log.log'],
    ['\u3000记录\u00a0\ufeff', '记录.log'],
    ['测'.repeat(80), `${'测'.repeat(80)}.log`],
    ['😀'.repeat(40), `${'😀'.repeat(40)}.log`],
    ['console', 'console.log'],
    ['com0', 'com0.log'],
    ['a\u007fb', 'a\u007fb.log'],
  ])('accepts %j as %j', (typed, name) => {
    expect(checkLogFileName(typed)).toBe(name);
  });

  it.each([
    ['empty', ''],
    ['white space only', ' \t '],
    ['only the suffix', '.LOG'],
    ['a slash', 'logs/today'],
    ['a backslash', 'logs\\today'],
    ['a colon', 'C:today'],
    ['a control character', 'a\u0001b'],
    ['81 Chinese characters', '测'.repeat(81)],
    ['41 characters outside the BMP', '😀'.repeat(41)],
    ['a final full stop', 'today.'],
    ['a final space before the suffix', 'today .log'],
    ['a reserved name', 'CON'],
    ['a reserved name with an extension', 'Lpt9.txt'],
    ['a reserved name before the suffix', 'com1.log'],
  ])('refuses %s', (_, typed) => {
    expect(() => checkLogFileName(typed)).toThrow(new Error(logFileNameError));
  });
});

describe('logExportPreview', () => {
  it('shows all lines of a short export without the final line break', () => {
    const preview = logExportPreview(buildLogExport(entries.slice(0, 3), serialDisconnected, '全部记录', exportTime).text);
    const lines = preview.split('\n');
    expect(lines).toHaveLength(8 + 5);
    expect(lines[7]).toBe('');
    expect(lines.at(-1)).toBe('  HEX: [自动块上报可能含密钥，帧已隐藏]');
  });

  it('stops after the 24th line', () => {
    const many = Array.from({ length: 30 }, (_, index) => ({ ...entries[0]!, id: index, message: `第 ${index} 条` }));
    const lines = logExportPreview(buildLogExport(many, serialDisconnected, '全部记录', exportTime).text).split('\n');
    expect(lines).toHaveLength(24);
    expect(lines.at(-1)).toBe('[2026-12-14T15:35:01.005Z] [SYS] [INFO] [会话事件] 第 15 条');
  });
});
