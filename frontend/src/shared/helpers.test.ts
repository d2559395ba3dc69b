import { describe, expect, it } from 'vitest';
import { errorMessage } from './errors';
import { toHex, parseHexBytes } from './hex';
import { requireInteger } from './integers';
import { formatClock, formatTime } from './time';

describe('toHex', () => {
  it.each([
    [[0xe0, 0x45, 0xaf, 0xab], 'E0 45 AF AB'],
    [[0, 15, 255], '00 0F FF'],
    [[], ''],
  ])('%j gives "%s"', (bytes, text) => {
    expect(toHex(bytes)).toBe(text);
  });
});

describe('parseHexBytes', () => {
  it.each<[string, number | undefined, number[]]>([
    ['e0 45af  ab', undefined, [0xe0, 0x45, 0xaf, 0xab]],
    ['\tE0\n45 ', 2, [0xe0, 0x45]],
    ['', undefined, []],
    ['', 0, []],
    ['3a7C19e452B8', 6, [0x3a, 0x7c, 0x19, 0xe4, 0x52, 0xb8]],
  ])('reads %j (count %s)', (text, count, bytes) => {
    expect(parseHexBytes(text, count)).toEqual(bytes);
  });

  it.each<[string, number | undefined, string]>([
    ['E0 4', undefined, '十六进制数据必须由完整字节组成'],
    ['E0 4G', undefined, '十六进制数据必须由完整字节组成'],
    ['0x10', undefined, '十六进制数据必须由完整字节组成'],
    ['E0 45', 6, '请输入 6 字节的十六进制数据'],
    ['E0 4', 2, '请输入 2 字节的十六进制数据'],
    ['ZZ', 1, '请输入 1 字节的十六进制数据'],
    ['E0', 0, '十六进制数据必须由完整字节组成'],
  ])('refuses %j (count %s)', (text, count, message) => {
    expect(() => parseHexBytes(text, count)).toThrow(new Error(message));
  });
});

describe('errorMessage', () => {
  it.each<[string, unknown, string]>([
    ['a command error object', { code: 'not_connected', message: '请先连接设备' }, '请先连接设备'],
    ['an Error', new Error('等待读卡超时'), '等待读卡超时'],
    ['a text', 'x', 'x'],
    ['an object with a non-text message', { message: 42 }, '42'],
    ['null', null, '操作失败，请检查连接后重试'],
    ['undefined', undefined, '操作失败，请检查连接后重试'],
    ['a number', 7, '操作失败，请检查连接后重试'],
    ['an object without a message', { code: 'busy' }, '操作失败，请检查连接后重试'],
  ])('%s', (_, failure, text) => {
    expect(errorMessage(failure)).toBe(text);
  });
});

describe('requireInteger', () => {
  it.each([0, 7, 3])('passes %s within 0 to 7', (value) => {
    expect(requireInteger(value, 0, 7, '增益档位')).toBe(value);
  });

  it.each([7.5, Number.NaN, -1, 8, Number.POSITIVE_INFINITY])('refuses %s', (value) => {
    expect(() => requireInteger(value, 0, 7, '增益档位')).toThrow(new Error('增益档位必须为 0–7 的整数'));
  });
});

describe('formatTime', () => {
  it('gives the local time of day with a 24-hour clock and no milliseconds', () => {
    const afternoon = new Date(2026, 0, 2, 15, 4, 5, 678).getTime();
    expect(formatTime(afternoon)).toBe('15:04:05');
    expect(formatTime(new Date(2026, 0, 2, 0, 0, 9).getTime())).toBe('00:00:09');
  });
});

describe('formatClock', () => {
  it.each([
    [new Date(2026, 0, 2, 9, 5, 3, 42), '09:05:03.042'],
    [new Date(2026, 0, 2, 23, 59, 59, 999), '23:59:59.999'],
    [new Date(2026, 0, 2, 0, 0, 0, 0), '00:00:00.000'],
  ])('gives %s as %s', (date, text) => {
    expect(formatClock(date.getTime())).toBe(text);
  });
});
