/** The voice module: automatic mode 3 speaks the card data in one of its text encodings. */

import { AutoMode } from './modes';

/** The automatic mode in which the voice module speaks the card data. */
export const voiceMode = AutoMode.voice;

/** Text encodings of the voice module by byte value; 2 and values above 5 are not offered. */
export const voiceEncodings: ReadonlyArray<{ value: number; name: string }> = Object.freeze([
  { value: 0, name: 'GB2312' },
  { value: 1, name: 'GBK' },
  { value: 3, name: 'UTF-16LE' },
  { value: 4, name: 'UTF-16BE' },
  { value: 5, name: 'UTF-8' },
]);

export function isVoiceEncoding(value: number): boolean {
  return voiceEncodings.some((encoding) => encoding.value === value);
}
