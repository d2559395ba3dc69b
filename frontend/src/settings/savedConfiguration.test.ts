import { describe, expect, it } from 'vitest';
import type { DeviceConfiguration } from '../bridge/records';
import { autoModeDetails, autoModeTag, savedValues } from './savedConfiguration';

const stored = {
  moduleId: 10, baudRate: 115200, resetMs: 0, antennaGain: 4, productMode: 1,
} as DeviceConfiguration;

describe('saved values', () => {
  it('reads every value as not synced without a configuration', () => {
    expect(savedValues(null).map((saved) => saved.value)).toEqual(new Array(5).fill('未同步'));
  });

  it.each([
    [{}, ['0x0A', '115200', '墨角蝉', '无限期', '33 dB']],
    [{ moduleId: 255, productMode: 0, resetMs: 1500, antennaGain: 7 }, ['0xFF', '115200', '翎鹬', '1500 ms', '48 dB']],
    [{ productMode: null }, ['0x0A', '115200', '旧固件未提供', '无限期', '33 dB']],
  ])('shows %j as %j', (fields, values) => {
    expect(savedValues({ ...stored, ...fields }).map((saved) => saved.value)).toEqual(values);
  });
});

describe('automatic mode texts', () => {
  it.each([
    [null, 'quillmot', '当前模式未知'],
    [0, 'quillmot', '自动读卡号'],
    [1, 'tidewhelk', '自动读取已关闭'],
    [2, 'quillmot', '自动读数据块'],
    [3, 'tidewhelk', '语音模式 · 请在扩展页设置'],
    [3, 'quillmot', '语音自动读取'],
    [9, 'tidewhelk', '当前设备模式不支持，请选择模式'],
  ] as const)('tags mode %s of %s as %s', (mode, face, tag) => {
    expect(autoModeTag(mode, face)).toBe(tag);
  });

  it('names the block only for mode 2', () => {
    expect(autoModeDetails(2, 8)).toBe('自动读数据块 · 块 / 页 8');
    expect(autoModeDetails(0, 8)).toBe('自动读卡号');
    expect(autoModeDetails(1, 8)).toBe('关闭自动读取');
  });
});
