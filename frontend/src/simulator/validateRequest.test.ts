import { describe, expect, it } from 'vitest';
import type { CommandRequest } from '../bridge/records';
import { confirmationSuffix } from '../readerModule/confirmation';
import { validateRequest } from './validateRequest';

const keys = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12];
const loadKeys = (suffix: readonly number[] = confirmationSuffix.loadKeys) => ({
  command: 0x2b,
  parameters: [...keys, ...suffix],
});
const setAddress = (address: number, suffix: readonly number[] = confirmationSuffix.setAddress) => ({
  command: 0x2d,
  parameters: [address, ...suffix],
});
// Block 2 and initial-value bytes 7: neither is a voice encoding or a wait flag.
const setAutoMode = (mode: number, check: number, encoding = 0, wait = 0) => ({
  command: 0x2e,
  parameters: [mode, check, 2, encoding, wait, 7, 7, ...confirmationSuffix.setAutoMode],
});
const writeBlock = (block: number, confirmedWrite?: boolean): CommandRequest => ({
  command: 0x12,
  parameters: [block, ...new Array<number>(16).fill(0xaa)],
  ...(confirmedWrite === undefined ? {} : { confirmedWrite }),
});
const u16 = (value: number) => [value & 0xff, value >> 8];
const changedLast = (suffix: readonly number[]) => [...suffix.slice(0, -1), (suffix.at(-1)! + 1) & 0xff];

describe('validateRequest', () => {
  it.each<[string, CommandRequest]>([
    ['read card id', { command: 0x10, parameters: [] }],
    ['read block 200 (the module decides)', { command: 0x11, parameters: [200] }],
    ['write block 4 without confirmation', writeBlock(4)],
    ['write trailer 3 with confirmation', writeBlock(3, true)],
    ['load keys', loadKeys()],
    ['set address 255', setAddress(255)],
    ['automatic block reading', setAutoMode(2, 0x0c)],
    ['voice mode with UTF-8 and waiting', setAutoMode(3, 0x0d, 5, 1)],
    ['repeat delay 0', { command: 0x2f, parameters: u16(0) }],
    ['repeat delay 3000', { command: 0x2f, parameters: u16(3000) }],
    ['gain 7', { command: 0x30, parameters: [7] }],
    ['timing at the bounds', { command: 0x32, parameters: [...u16(200), ...u16(5000)] }],
    ['timing at the upper ramp bound', { command: 0x32, parameters: [...u16(10000), ...u16(200)] }],
    ['duty 100', { command: 0x33, parameters: [100] }],
    ['direction 1', { command: 0x34, parameters: [1] }],
  ])('accepts %s', (_, request) => {
    expect(() => validateRequest(request)).not.toThrow();
  });

  it.each<[string, unknown, string]>([
    ['code 0x13', { command: 0x13, parameters: [] }, '该命令不在支持范围内'],
    ['an answer code', { command: 0x90, parameters: [] }, '该命令不在支持范围内'],
    ['code 0x35', { command: 0x35, parameters: [] }, '该命令不在支持范围内'],
    ['a code of 256', { command: 256, parameters: [] }, '该命令不在支持范围内'],
    ['parameters as hex text', { command: 0x11, parameters: '08' }, '命令参数必须为字节数组'],
    ['a parameter of 300', { command: 0x11, parameters: [300] }, '参数必须为有效字节'],
    ['a fractional parameter', { command: 0x11, parameters: [1.5] }, '参数必须为有效字节'],
    ['a read with a parameter', { command: 0x10, parameters: [0] }, '命令参数长度不正确'],
    ['a trailer write of 16 bytes', { command: 0x12, parameters: [3, ...new Array(15).fill(0)] }, '命令参数长度不正确'],
    ['write block 64', writeBlock(64, true), '写入块号必须在 0–63 之间'],
    ['write block 0', writeBlock(0), '制造商块 0 只读'],
    ['write trailer 7 unconfirmed', writeBlock(7), '扇区控制块需要二次确认'],
    ['write trailer 63 with confirmedWrite false', writeBlock(63, false), '扇区控制块需要二次确认'],
    ['load keys with a changed suffix', loadKeys(changedLast(confirmationSuffix.loadKeys)), '命令确认字节不正确'],
    ['set address with a changed suffix', setAddress(1, changedLast(confirmationSuffix.setAddress)), '命令确认字节不正确'],
    ['mode 4', setAutoMode(4, 0x0e), '自动方式仅支持 0、1、2、3，模式校验字节必须为模式 + 0A'],
    ['a wrong mode check byte', setAutoMode(0, 0x0b), '自动方式仅支持 0、1、2、3，模式校验字节必须为模式 + 0A'],
    ['voice encoding 2', setAutoMode(3, 0x0d, 2, 0), '语音编码或等待参数无效'],
    ['voice encoding 6', setAutoMode(3, 0x0d, 6, 0), '语音编码或等待参数无效'],
    ['voice wait flag 2', setAutoMode(3, 0x0d, 1, 2), '语音编码或等待参数无效'],
    ['ramp 199', { command: 0x32, parameters: [...u16(199), ...u16(1000)] }, '缓升时间须为 200–10000 ms，启动延时须为 200–5000 ms'],
    ['delay 5001', { command: 0x32, parameters: [...u16(2500), ...u16(5001)] }, '缓升时间须为 200–10000 ms，启动延时须为 200–5000 ms'],
    ['duty 101', { command: 0x33, parameters: [101] }, '初始占空比须为 0–100% 的整数'],
    ['direction 2', { command: 0x34, parameters: [2] }, '电机上电方向必须为 00 或 01'],
    ['repeat delay 99', { command: 0x2f, parameters: u16(99) }, '防重读时长必须为 0 或 100 至 3000 ms'],
    ['repeat delay 3001', { command: 0x2f, parameters: u16(3001) }, '防重读时长必须为 0 或 100 至 3000 ms'],
    ['gain 8', { command: 0x30, parameters: [8] }, '天线增益档位必须为 0 至 7'],
  ])('refuses %s', (_, request, message) => {
    expect(() => validateRequest(request as CommandRequest)).toThrow(new Error(message));
  });
});
