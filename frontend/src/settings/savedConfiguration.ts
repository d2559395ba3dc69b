/** Texts of the device page for the saved module settings and the automatic mode. */
import type { DeviceConfiguration } from '../bridge/records';
import { toHex } from '../shared/hex';
import type { ProductFace } from '../readerModule/productFace';
import { autoModeNames, gainDecibels, otherModeText, repeatDelayText } from '../readerModule/moduleSettings';
import { AutoMode, ProductMode } from '../readerModule/modes';

export const notSynced = '未同步';

const productModeNames = new Map<number, string>([
  [ProductMode.quillmot, '翎鹬'],
  [ProductMode.tidewhelk, '墨角蝉'],
]);

/** The saved values of the communication panel, each "未同步" without a configuration. */
export function savedValues(configuration: DeviceConfiguration | null): Array<{ label: string; value: string }> {
  const value = (text: (stored: DeviceConfiguration) => string) => (configuration ? text(configuration) : notSynced);
  return [
    { label: '模块 ID', value: value((stored) => `0x${toHex([stored.moduleId])}`) },
    { label: '模块波特率', value: value((stored) => String(stored.baudRate)) },
    {
      label: '产品模式',
      value: value((stored) =>
        stored.productMode === null ? '旧固件未提供' : (productModeNames.get(stored.productMode) ?? String(stored.productMode))),
    },
    { label: '防重读', value: value((stored) => repeatDelayText(stored.resetMs)) },
    { label: '天线增益', value: value((stored) => `${gainDecibels[stored.antennaGain]} dB`) },
  ];
}

/** The tag of the automatic-mode panel, from the snapshot's own mode. */
export function autoModeTag(autoMode: number | null, face: ProductFace): string {
  if (autoMode === null) return '当前模式未知';
  return ['自动读卡号', '自动读取已关闭', '自动读数据块'][autoMode] ?? otherModeText(autoMode, face);
}

export function autoModeDetails(mode: number, block: number): string {
  const name = autoModeNames[mode] ?? '';
  return mode === AutoMode.block ? `${name} · 块 / 页 ${block}` : name;
}
