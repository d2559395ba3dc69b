import { describe, expect, it } from 'vitest';
import type { DeviceConfiguration } from '../bridge/records';
import { savedModeName, unlistedModeName } from './modeNames';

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
