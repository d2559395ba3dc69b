// The gb18030 and GBK encoders, with their tables read from the engine's own gb18030 decoder, so that
// every text is encoded with the very index that decodes it.

const noPointer = 0xffff;
const twoByteCount = 126 * 190;
const fourByteBmpCount = 39420;
const supplementaryStart = 189000;

/** Private-use code points that the encoder still writes as the two-byte sequences they once decoded from. */
const privateUseBytes = new Map<number, readonly [number, number]>([
  [0xe78d, [0xa6, 0xd9]], [0xe78e, [0xa6, 0xda]], [0xe78f, [0xa6, 0xdb]], [0xe790, [0xa6, 0xdc]],
  [0xe791, [0xa6, 0xdd]], [0xe792, [0xa6, 0xde]], [0xe793, [0xa6, 0xdf]], [0xe794, [0xa6, 0xec]],
  [0xe795, [0xa6, 0xed]], [0xe796, [0xa6, 0xf3]], [0xe81e, [0xfe, 0x59]], [0xe826, [0xfe, 0x61]],
  [0xe82b, [0xfe, 0x66]], [0xe82c, [0xfe, 0x67]], [0xe832, [0xfe, 0x6d]], [0xe843, [0xfe, 0x7e]],
  [0xe854, [0xfe, 0x90]], [0xe864, [0xfe, 0xa0]],
]);

function twoByteSequence(pointer: number): [number, number] {
  const trail = pointer % 190;
  return [Math.floor(pointer / 190) + 0x81, trail + (trail < 0x3f ? 0x40 : 0x41)];
}

function fourByteSequence(pointer: number): [number, number, number, number] {
  return [
    Math.floor(pointer / 12600) + 0x81,
    Math.floor((pointer % 12600) / 1260) + 0x30,
    Math.floor((pointer % 1260) / 10) + 0x81,
    (pointer % 10) + 0x30,
  ];
}

function decodesStrictly(bytes: number[]): boolean {
  try {
    new TextDecoder('gb18030', { fatal: true }).decode(Uint8Array.from(bytes));
    return true;
  } catch {
    return false;
  }
}

/**
 * Code point to pointer for the sequences of all pointers below `count`, the lowest pointer first, as
 * the engine decodes them. All are decoded in one call, each followed by a NUL byte, so that a sequence
 * that the decoder refuses only spoils its own slot.
 */
function pointersByCodePoint(count: number, sequence: (pointer: number) => number[]): Uint16Array {
  const width = sequence(0).length + 1;
  const bytes = new Uint8Array(count * width);
  for (let pointer = 0; pointer < count; pointer += 1) bytes.set(sequence(pointer), pointer * width);
  const slots = new TextDecoder('gb18030').decode(bytes).split('\0');
  const pointers = new Uint16Array(0x10000).fill(noPointer);
  for (let pointer = 0; pointer < count; pointer += 1) {
    const text = slots[pointer] ?? '';
    if (text.length !== 1) continue;
    const codePoint = text.charCodeAt(0);
    if (codePoint === 0xfffd && !decodesStrictly(sequence(pointer))) continue;
    if (pointers[codePoint] === noPointer) pointers[codePoint] = pointer;
  }
  return pointers;
}

export interface Gb18030Encoders {
  /** The text in gb18030, or in GBK with `gbk`; a character the encoding cannot represent throws a TypeError. */
  encode(text: string, gbk: boolean): Uint8Array;
}

/** Reads the engine's gb18030 decoder once and answers the encoders of both encodings. */
export function createGb18030Encoders(): Gb18030Encoders {
  const twoBytePointers = pointersByCodePoint(twoByteCount, twoByteSequence);
  // Only gb18030 writes four-byte sequences: their table is read at the first one.
  let fourBytePointers: Uint16Array | undefined;
  const fourBytePointer = (codePoint: number) => {
    fourBytePointers ??= pointersByCodePoint(fourByteBmpCount, fourByteSequence);
    return fourBytePointers[codePoint] ?? noPointer;
  };

  const refuse = (codePoint: number): never => {
    throw new TypeError(`U+${codePoint.toString(16).toUpperCase()} cannot be encoded.`);
  };

  const encodeCodePoint = (codePoint: number, gbk: boolean, out: number[]) => {
    if (codePoint < 0x80) {
      out.push(codePoint);
      return;
    }
    if (codePoint === 0xe5e5) refuse(codePoint);
    if (gbk && codePoint === 0x20ac) {
      out.push(0x80);
      return;
    }
    const privateUse = privateUseBytes.get(codePoint);
    if (privateUse) {
      out.push(...privateUse);
      return;
    }
    const twoByte = twoBytePointers[codePoint] ?? noPointer;
    if (twoByte !== noPointer) {
      out.push(...twoByteSequence(twoByte));
      return;
    }
    if (gbk) refuse(codePoint);
    const fourByte = codePoint >= 0x10000 ? supplementaryStart + codePoint - 0x10000 : fourBytePointer(codePoint);
    if (fourByte === noPointer) refuse(codePoint);
    out.push(...fourByteSequence(fourByte));
  };

  return {
    encode(text, gbk) {
      const out: number[] = [];
      for (const character of text) encodeCodePoint(character.codePointAt(0) ?? 0, gbk, out);
      return Uint8Array.from(out);
    },
  };
}
