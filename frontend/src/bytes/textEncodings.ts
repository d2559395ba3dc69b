// The five text encodings: the web view's own strict decoders where it has them, UTF-8 through its
// own encoder, and the text-encoding library (loaded on first need) for everything else.

export type TextEncodingFormat = 'utf-8' | 'gbk' | 'gb18030' | 'utf-16le' | 'utf-16be';

type LegacyCoders = typeof import('./legacyCoders');

let legacyCoders: LegacyCoders | undefined;
let legacyLoad: Promise<void> | undefined;

/** GBK decodes with the gb18030 decoder, as the Encoding Standard defines it. */
function decoderLabel(format: TextEncodingFormat): string {
  return format === 'gbk' ? 'gb18030' : format;
}

function createNativeDecoder(format: TextEncodingFormat): TextDecoder | undefined {
  try {
    return new TextDecoder(decoderLabel(format), { fatal: true, ignoreBOM: true });
  } catch {
    return undefined;
  }
}

const nativeDecoders = new Map<TextEncodingFormat, TextDecoder | undefined>();

function nativeDecoder(format: TextEncodingFormat): TextDecoder | undefined {
  if (!nativeDecoders.has(format)) nativeDecoders.set(format, createNativeDecoder(format));
  return nativeDecoders.get(format);
}

/** Loads the library's coders and tables; resolves at once when they are already there. */
export function loadLegacyCoders(): Promise<void> {
  legacyLoad ??= import('./legacyCoders').then((coders) => {
    legacyCoders = coders;
  });
  return legacyLoad;
}

/** Whether decoding (or encoding) this encoding still waits for `loadLegacyCoders`. */
export function awaitsLegacyCoders(format: TextEncodingFormat, direction: 'decode' | 'encode'): boolean {
  if (legacyCoders) return false;
  return direction === 'decode' ? nativeDecoder(format) === undefined : format !== 'utf-8';
}

function loadedCoders(format: TextEncodingFormat): LegacyCoders {
  if (!legacyCoders) throw new Error(`The ${format} coder is used before loadLegacyCoders has finished`);
  return legacyCoders;
}

/** Decodes strictly, keeping a leading byte order mark; invalid bytes throw. */
export function decodeStrictly(bytes: Uint8Array, format: TextEncodingFormat): string {
  const decoder = nativeDecoder(format) ?? loadedCoders(format).strictDecoder(decoderLabel(format));
  return decoder.decode(bytes);
}

/** Encodes a text free of unpaired surrogates; a character the encoding cannot represent throws. */
export function encodeStrictly(text: string, format: TextEncodingFormat): Uint8Array {
  if (format === 'utf-8') return new TextEncoder().encode(text);
  return loadedCoders(format).encodeStrictly(text, format);
}
