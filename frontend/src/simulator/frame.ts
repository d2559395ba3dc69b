import { toHex } from '../shared/hex';
import type { FramePreview } from '../bridge/records';

const frameStart = 0x7f;
const maxFrameParameters = 252;

function isByte(value: unknown): value is number {
  return Number.isInteger(value) && (value as number) >= 0 && (value as number) <= 0xff;
}

/** The raw bytes of one frame: start byte, length, address, command, parameters, XOR check; inner 0x7F doubled. */
function encodeFrame(address: number, command: number, parameters: readonly unknown[]): number[] {
  if (!isByte(address) || !isByte(command)) throw new Error('地址和命令必须为有效字节');
  if (!Array.isArray(parameters) || parameters.length > maxFrameParameters) throw new Error('帧参数不能超过 252 字节');
  if (!parameters.every(isByte)) throw new Error('参数必须为有效字节');
  const logical = [parameters.length + 3, address, command, ...(parameters as number[])];
  logical.push(logical.reduce((check, byte) => check ^ byte, 0));
  const raw = [frameStart];
  for (const byte of logical) {
    raw.push(byte);
    if (byte === frameStart) raw.push(byte);
  }
  return raw;
}

/** The frame as a preview: its hex text and its length in bytes. */
export function buildFrame(address: number, command: number, parameters: readonly unknown[]): FramePreview {
  const raw = encodeFrame(address, command, parameters);
  return { hex: toHex(raw), length: raw.length };
}
