/** The module's settings as the pages name them: gain levels and automatic modes. */
import type { ProductFace } from './productFace';
import { voiceMode } from './voice';

/** Antenna gain levels 0 to 7 in dB (levels 2 and 3 repeat 0 and 1). */
export const gainDecibels: readonly number[] = Object.freeze([18, 23, 18, 23, 33, 38, 43, 48]);

/** The repeat delay as the pages show it: 0 ms never reads the same card again. */
export function repeatDelayText(milliseconds: number): string {
  return milliseconds === 0 ? '无限期' : `${milliseconds} ms`;
}

/** Names of the three automatic modes that the pages offer. */
export const autoModeNames: readonly string[] = Object.freeze(['自动读卡号', '关闭自动读取', '自动读数据块']);

/** How a stored mode outside the three choices is named: voice mode by product, else unsupported. */
export function otherModeText(autoMode: number | null, face: ProductFace): string {
  if (autoMode !== voiceMode) return '当前设备模式不支持，请选择模式';
  return face === 'tidewhelk' ? '语音模式 · 请在扩展页设置' : '语音自动读取';
}
