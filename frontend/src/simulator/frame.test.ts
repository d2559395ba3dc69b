import { describe, expect, it } from 'vitest';
import { buildFrame } from './frame';

describe('buildFrame', () => {
  it.each<[string, number, number, number[], string, number]>([
    ['the worked example', 0x00, 0x10, [], '7F 03 00 10 13', 5],
    ['a block read', 0x05, 0x11, [0x08], '7F 04 05 11 08 18', 6],
    ['a check byte of 0x7F', 0x00, 0x10, [0x6b], '7F 04 00 10 6B 7F 7F', 7],
    ['a parameter of 0x7F', 0x00, 0x30, [0x7f], '7F 04 00 30 7F 7F 4B', 7],
    ['an address of 0x7F', 0x7f, 0x10, [], '7F 03 7F 7F 10 6C', 6],
  ])('encodes %s', (_, address, command, parameters, hex, length) => {
    expect(buildFrame(address, command, parameters)).toEqual({ hex, length });
  });

  it('doubles a length byte of 0x7F (124 parameters)', () => {
    const frame = buildFrame(0, 0x12, new Array<number>(124).fill(0));
    expect(frame.hex.startsWith('7F 7F 7F 00 12')).toBe(true);
    expect(frame.length).toBe(5 + 124 + 1);
  });

  it('takes up to 252 parameters', () => {
    const frame = buildFrame(0, 0x12, new Array<number>(252).fill(1));
    expect(frame.hex.startsWith('7F FF 00 12')).toBe(true);
    expect(frame.length).toBe(257);
  });

  it.each<[string, number, number, unknown[], string]>([
    ['253 parameters', 0, 0x12, new Array(253).fill(0), '帧参数不能超过 252 字节'],
    ['an address above 255', 256, 0x10, [], '地址和命令必须为有效字节'],
    ['a fractional command', 0, 16.5, [], '地址和命令必须为有效字节'],
    ['a parameter above 255', 0, 0x11, [300], '参数必须为有效字节'],
    ['a negative parameter', 0, 0x11, [-1], '参数必须为有效字节'],
    ['a text parameter', 0, 0x11, ['08'], '参数必须为有效字节'],
  ])('refuses %s', (_, address, command, parameters, message) => {
    expect(() => buildFrame(address, command, parameters)).toThrow(new Error(message));
  });
});
