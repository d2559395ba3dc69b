import type { DeviceConfiguration } from '../bridge/records';

/** The automatic modes that a page can choose, by value. */
export const autoModeChoices: readonly { value: number; name: string }[] = Object.freeze([
  { value: 0, name: '自动读卡号' },
  { value: 1, name: '关闭自动读取' },
  { value: 2, name: '自动读数据块' },
]);

/** The name of a mode that is none of the three choices: the voice mode by product, or unsupported. */
export function unchosenModeName(autoMode: number | undefined, productMode: number | null | undefined): string {
  if (autoMode === 3) return productMode === 1 ? '语音模式 · 请在扩展页设置' : '语音自动读取';
  return '当前设备模式不支持，请选择模式';
}

/** The name of the stored automatic mode, or "未同步" without a stored configuration. */
export function savedModeName(configuration: DeviceConfiguration | null): string {
  if (configuration === null) return '未同步';
  const choice = autoModeChoices.find(({ value }) => value === configuration.autoMode);
  return choice?.name ?? unchosenModeName(configuration.autoMode, configuration.productMode);
}
