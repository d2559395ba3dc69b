// Loaded on first need: the encoders beyond UTF-8. GBK and GB18030 take their tables from the engine's
// own gb18030 decoder; UTF-16 writes each code unit in the named byte order.
import { createGb18030Encoders } from './gb18030Encoder';

export type LegacyEncoding = 'gbk' | 'gb18030' | 'utf-16le' | 'utf-16be';

const gb18030Encoders = createGb18030Encoders();

function encodeUtf16(text: string, littleEndian: boolean): Uint8Array {
  const bytes = new Uint8Array(text.length * 2);
  const view = new DataView(bytes.buffer);
  for (let index = 0; index < text.length; index += 1) view.setUint16(index * 2, text.charCodeAt(index), littleEndian);
  return bytes;
}

/** Encodes a text free of unpaired surrogates; a character that the encoding cannot represent throws a TypeError. */
export function encodeStrictly(text: string, encoding: LegacyEncoding): Uint8Array {
  switch (encoding) {
    case 'gbk':
      return gb18030Encoders.encode(text, true);
    case 'gb18030':
      return gb18030Encoders.encode(text, false);
    case 'utf-16le':
      return encodeUtf16(text, true);
    case 'utf-16be':
      return encodeUtf16(text, false);
  }
}
