// The block codec: strict conversions between block bytes and texts in eight formats.
import { blockSize } from '../readerModule/cardLayout';
import { toHex } from '../shared/hex';
import { isByte } from '../shared/integers';
import { decodeStrictly, encodeStrictly, type TextEncodingFormat } from './textEncodings';

export type CodecFormat = 'hex' | TextEncodingFormat | 'ascii' | 'base64';

/** Every format with its label, in the order of every format list on screen. */
export const codecFormats: readonly { value: CodecFormat; label: string }[] = Object.freeze([
  { value: 'hex', label: 'HEX' },
  { value: 'utf-8', label: 'UTF-8' },
  { value: 'gbk', label: 'GBK' },
  { value: 'gb18030', label: 'GB18030' },
  { value: 'ascii', label: 'ASCII' },
  { value: 'utf-16le', label: 'UTF-16LE' },
  { value: 'utf-16be', label: 'UTF-16BE' },
  { value: 'base64', label: 'Base64' },
]);

export interface PackedBlock {
  bytes: number[];
  payloadLength: number;
  paddingLength: number;
}

const canonicalBase64Shape = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;
const hexDigits = /^[0-9a-fA-F]*$/;
// Unicode's White_Space property: unlike the script's \s it takes U+0085 and leaves U+FEFF.
const whiteSpace = /\p{White_Space}+/gu;
// Bytes turned into characters per call, well below every engine's limit on arguments.
const charactersPerCall = 0x2000;

function fail(message: string): never {
  throw new Error(message);
}

export function formatLabel(format: CodecFormat): string {
  return codecFormats.find(({ value }) => value === format)?.label ?? format;
}

/** Whether the format reads bytes as characters (everything but the two byte notations). */
export function isTextFormat(format: CodecFormat): boolean {
  return format !== 'hex' && format !== 'base64';
}

export function checkBytes(bytes: readonly unknown[]): asserts bytes is number[] {
  if (!bytes.every(isByte)) {
    fail('数据必须由 0 至 255 的整数字节组成');
  }
}

export function checkSurrogates(text: string): void {
  for (let index = 0; index < text.length; index += 1) {
    const unit = text.charCodeAt(index);
    const isHigh = unit >= 0xd800 && unit <= 0xdbff;
    const isLow = unit >= 0xdc00 && unit <= 0xdfff;
    if (isLow) fail('文本包含不完整的 Unicode 字符，请检查粘贴内容');
    if (!isHigh) continue;
    const next = text.charCodeAt(index + 1);
    if (!(next >= 0xdc00 && next <= 0xdfff)) fail('文本包含不完整的 Unicode 字符，请检查粘贴内容');
    index += 1;
  }
}

function withoutWhiteSpace(text: string): string {
  return text.replace(whiteSpace, '');
}

/** Each byte as the character of the same code. */
function byteCharacters(bytes: readonly number[]): string {
  let characters = '';
  for (let start = 0; start < bytes.length; start += charactersPerCall) {
    characters += String.fromCharCode(...bytes.slice(start, start + charactersPerCall));
  }
  return characters;
}

function bytesToBase64(bytes: readonly number[]): string {
  return btoa(byteCharacters(bytes));
}

function base64ToBytes(text: string): number[] {
  const cleaned = withoutWhiteSpace(text);
  if (!canonicalBase64Shape.test(cleaned)) fail('Base64 格式无效，请检查字符和末尾的 = 填充');
  const bytes = Array.from(atob(cleaned), (character) => character.charCodeAt(0));
  if (bytesToBase64(bytes) !== cleaned) fail('Base64 填充位无效，请使用标准 Base64 数据');
  return bytes;
}

function hexToBytes(text: string): number[] {
  const digits = withoutWhiteSpace(text);
  if (digits.length % 2 !== 0 || !hexDigits.test(digits)) fail('HEX 必须为完整的两位十六进制字节，可用空格分隔');
  const bytes = new Array<number>(digits.length / 2);
  for (let index = 0; index < bytes.length; index += 1) bytes[index] = Number.parseInt(digits.slice(index * 2, index * 2 + 2), 16);
  return bytes;
}

function decodeAscii(bytes: readonly number[]): string {
  if (bytes.some((byte) => byte > 0x7f)) fail('包含超出 ASCII 范围（00-7F）的字节');
  return byteCharacters(bytes);
}

function encodeAscii(text: string): number[] {
  return Array.from(text, (character) => {
    const code = character.codePointAt(0) ?? 0;
    if (code > 0x7f) fail('ASCII 无法编码该文本，请选择 UTF-8、GBK 或 GB18030');
    return code;
  });
}

function decodeEncoded(bytes: readonly number[], format: TextEncodingFormat): string {
  try {
    return decodeStrictly(Uint8Array.from(bytes), format);
  } catch (failure) {
    if (failure instanceof TypeError) fail(`字节不是有效的 ${formatLabel(format)} 数据，请选择其他编码`);
    throw failure;
  }
}

function encodeLosslessly(text: string, format: TextEncodingFormat): number[] {
  const refused = `${formatLabel(format)} 无法无损编码该文本，请选择其他编码`;
  let bytes: number[];
  try {
    bytes = Array.from(encodeStrictly(text, format));
  } catch (failure) {
    if (failure instanceof TypeError) fail(refused);
    throw failure;
  }
  let roundTrip: string;
  try {
    roundTrip = decodeEncoded(bytes, format);
  } catch {
    return fail(refused);
  }
  if (roundTrip !== text) fail(refused);
  return bytes;
}

/** The text of the bytes in a format; fails with the user message of the first fault. */
export function decodeBytes(bytes: readonly unknown[], format: CodecFormat): string {
  checkBytes(bytes);
  switch (format) {
    case 'hex':
      return toHex(bytes);
    case 'base64':
      return bytesToBase64(bytes);
    case 'ascii':
      return decodeAscii(bytes);
    default:
      return decodeEncoded(bytes, format);
  }
}

/** The bytes of a text in a format; only an encoding that decodes back to the same text is accepted. */
export function encodeText(text: string, format: CodecFormat): number[] {
  switch (format) {
    case 'hex':
      return hexToBytes(text);
    case 'base64':
      return base64ToBytes(text);
    case 'ascii':
      checkSurrogates(text);
      return encodeAscii(text);
    default:
      checkSurrogates(text);
      return encodeLosslessly(text, format);
  }
}

/** The text encoded into one block, padded with zero bytes. */
export function packBlock(text: string, format: CodecFormat): PackedBlock {
  const payload = encodeText(text, format);
  if (payload.length > blockSize) fail(`编码后为 ${payload.length} 字节，超过单块 ${blockSize} 字节，请缩短内容`);
  const paddingLength = blockSize - payload.length;
  return { bytes: [...payload, ...new Array<number>(paddingLength).fill(0)], payloadLength: payload.length, paddingLength };
}
