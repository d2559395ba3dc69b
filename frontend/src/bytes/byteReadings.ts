import { decodeBytes, formatLabel, isTextFormat, type CodecFormat } from './codec';
import { escapeInvisible } from './escapeInvisible';
import { errorMessage } from '../shared/errors';

/** One format's reading of a block: what is shown, what a copy writes, or why it failed. */
export type ByteReading =
  | { format: CodecFormat; label: string; ok: true; display: string; copyText: string; hiddenNul: number }
  | { format: CodecFormat; label: string; ok: false; error: string };

/** The text without its trailing NUL characters, and how many there were. */
export function withoutTrailingNul(text: string): [string, number] {
  let end = text.length;
  while (end > 0 && text.charCodeAt(end - 1) === 0) end -= 1;
  return [text.slice(0, end), text.length - end];
}

export function readBytes(data: readonly number[], format: CodecFormat, hideTrailingNul: boolean): ByteReading {
  const label = formatLabel(format);
  let decoded: string;
  try {
    decoded = decodeBytes(data, format);
  } catch (failure) {
    return { format, label, ok: false, error: errorMessage(failure) };
  }
  if (!isTextFormat(format)) return { format, label, ok: true, display: decoded, copyText: decoded, hiddenNul: 0 };
  const [copyText, hiddenNul] = hideTrailingNul ? withoutTrailingNul(decoded) : [decoded, 0];
  return { format, label, ok: true, display: escapeInvisible(copyText), copyText, hiddenNul };
}

/** The chosen formats with one more, in the order of `codecFormats`. */
export function withFormat(chosen: readonly CodecFormat[], added: CodecFormat, order: readonly CodecFormat[]): CodecFormat[] {
  return order.filter((format) => format === added || chosen.includes(format));
}
