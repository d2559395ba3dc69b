/** A byte as an upper-case two-digit hexadecimal pair. */
export function hexByte(byte: number): string {
  return byte.toString(16).toUpperCase().padStart(2, '0');
}

/** Bytes as upper-case two-digit hexadecimal pairs joined by single spaces. */
export function toHex(bytes: ArrayLike<number>): string {
  return Array.from(bytes, hexByte).join(' ');
}

/**
 * Reads hexadecimal bytes typed by the user; white space anywhere is ignored.
 * With a count, exactly that many bytes are required.
 */
export function parseHexBytes(text: string, count?: number): number[] {
  const digits = text.replace(/\s+/g, '');
  const wholeBytes = /^(?:[0-9a-fA-F]{2})*$/.test(digits);
  const rightLength = count === undefined || digits.length === count * 2;
  if (!wholeBytes || !rightLength) {
    if (count !== undefined && count !== 0) throw new Error(`请输入 ${count} 字节的十六进制数据`);
    throw new Error('十六进制数据必须由完整字节组成');
  }
  const bytes: number[] = [];
  for (let index = 0; index < digits.length; index += 2) {
    bytes.push(Number.parseInt(digits.slice(index, index + 2), 16));
  }
  return bytes;
}
