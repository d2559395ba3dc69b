import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { decodeBytes, type CodecFormat } from './codec';

const EngineDecoder = globalThis.TextDecoder;

/**
 * A strict decoder that behaves as the window's gb18030 decoder does after an error: the last byte
 * of the refused input stays behind and goes in front of its next decoding.
 */
class CarryingDecoder {
  private carried = new Uint8Array(0);

  constructor(
    private readonly label: string,
    private readonly options: TextDecoderOptions,
  ) {}

  decode(bytes: Uint8Array): string {
    const input = new Uint8Array([...this.carried, ...bytes]);
    this.carried = new Uint8Array(0);
    try {
      return new EngineDecoder(this.label, this.options).decode(input);
    } catch (failure) {
      this.carried = input.slice(-1);
      throw failure;
    }
  }
}

// Installed before this file's first decoding, so that no decoder of the engine's own is made first.
beforeAll(() => {
  vi.stubGlobal('TextDecoder', CarryingDecoder);
});
afterAll(() => {
  vi.unstubAllGlobals();
});

describe('a decoding after a failed one', () => {
  it.each<[number[], CodecFormat, number[], string]>([
    [[0xa0, 0x00], 'gbk', [0xc4, 0xe3], '你'],
    [[0xb9, 0x14], 'gbk', [0x41], 'A'],
    [[0xb9, 0x14], 'gb18030', [0x41], 'A'],
    [[0x81, 0x30, 0x81, 0x20], 'gb18030', [0xc4, 0xe3, 0x41], '你A'],
    [[0x41, 0x42, 0x43], 'utf-16le', [0x41, 0x00], 'A'],
    [[0xe4, 0xbd], 'utf-8', [0x41], 'A'],
  ])('%j refused in %s leaves %j to be read alone', (refused, format, next, text) => {
    expect(() => decodeBytes(refused, format)).toThrow('请选择其他编码');
    expect(decodeBytes(next, format)).toBe(text);
  });
});
