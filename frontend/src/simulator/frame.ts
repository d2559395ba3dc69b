import { toHex } from '../shared/hex';
import { isByte } from '../shared/integers';
import type { FramePreview } from '../bridge/records';
import { frameBytes, maxFrameParameters } from '../readerModule/frameFormat';

/** The raw bytes of one frame, after the checks the native encoder makes. */
function encodeFrame(address: number, command: number, parameters: readonly unknown[]): number[] {
  if (!isByte(address) || !isByte(command)) throw new Error('地址和命令必须为有效字节');
  if (!Array.isArray(parameters) || parameters.length > maxFrameParameters) throw new Error('帧参数不能超过 252 字节');
  if (!parameters.every(isByte)) throw new Error('参数必须为有效字节');
  return frameBytes(address, command, parameters);
}

/** The frame as a preview: its hex text and its length in bytes. */
export function buildFrame(address: number, command: number, parameters: readonly unknown[]): FramePreview {
  const raw = encodeFrame(address, command, parameters);
  return { hex: toHex(raw), length: raw.length };
}
