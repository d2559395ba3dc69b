// The five text encodings: the web view's own strict decoders for all of them, its own encoder for UTF-8,
// and the encoders of `legacyCoders` (loaded on first need) for the other four.
import type { LegacyEncoding } from './legacyCoders';

export type TextEncodingFormat = 'utf-8' | LegacyEncoding;

type LegacyCoders = typeof import('./legacyCoders');

let legacyCoders: LegacyCoders | undefined;
let legacyLoad: Promise<void> | undefined;

/** GBK decodes with the gb18030 decoder, as the Encoding Standard defines it. */
function decoderLabel(format: TextEncodingFormat): string {
  return format === 'gbk' ? 'gb18030' : format;
}

/**
 * A new strict decoder for every decoding: after an error, some engines' gb18030 decoders keep the
 * byte they had set aside and put it in front of the next decoding. A decoder costs a few microseconds.
 */
function strictDecoder(format: TextEncodingFormat): TextDecoder {
  return new TextDecoder(decoderLabel(format), { fatal: true, ignoreBOM: true });
}

/** Loads the encoders beyond UTF-8; resolves at once when they are already there. */
export function loadLegacyCoders(): Promise<void> {
  legacyLoad ??= import('./legacyCoders').then(
    (coders) => {
      legacyCoders = coders;
    },
    (failure: unknown) => {
      legacyLoad = undefined;
      throw failure;
    },
  );
  return legacyLoad;
}

/** Whether encoding into this encoding still waits for `loadLegacyCoders`. */
export function awaitsLegacyCoders(format: TextEncodingFormat): boolean {
  return format !== 'utf-8' && legacyCoders === undefined;
}

/** Decodes strictly, keeping a leading byte order mark; invalid bytes throw a TypeError. */
export function decodeStrictly(bytes: Uint8Array, format: TextEncodingFormat): string {
  return strictDecoder(format).decode(bytes);
}

/** Encodes a text free of unpaired surrogates; a character the encoding cannot represent throws a TypeError. */
export function encodeStrictly(text: string, format: TextEncodingFormat): Uint8Array {
  if (format === 'utf-8') return new TextEncoder().encode(text);
  if (!legacyCoders) throw new Error(`The ${format} encoder is used before loadLegacyCoders has finished.`);
  return legacyCoders.encodeStrictly(text, format);
}
