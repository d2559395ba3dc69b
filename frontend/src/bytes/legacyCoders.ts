// Loaded on first need: the text-encoding library's coders with the GB18030 tables they read.
import { gb18030, gb18030Ranges } from 'virtual:gb18030-tables';
import { TextDecoder as LibraryDecoder, TextEncoder as LibraryEncoder } from '@zxing/text-encoding';

// The library looks its tables up on this global at the first GBK or GB18030 character.
Object.assign(globalThis, { TextEncodingIndexes: { encodingIndexes: { gb18030, 'gb18030-ranges': gb18030Ranges } } });

/** Encodes a text strictly: a character that the encoding cannot represent throws. */
export function encodeStrictly(text: string, label: string): Uint8Array {
  return new LibraryEncoder(label, { NONSTANDARD_allowLegacyEncoding: true, fatal: true }).encode(text);
}

/** A fatal decoder that keeps a leading byte order mark. */
export function strictDecoder(label: string): { decode(bytes: Uint8Array): string } {
  return new LibraryDecoder(label, { fatal: true, ignoreBOM: true });
}
