/** The module's numbers go low byte first. */

/** An unsigned number as `width` bytes, low byte first. */
export function littleEndian(value: number, width: number): number[] {
  return Array.from({ length: width }, (_, index) => Math.floor(value / 2 ** (8 * index)) & 0xff);
}

/** The unsigned 16-bit number at `offset`, low byte first; missing bytes count as 0. */
export function readU16(bytes: readonly number[], offset: number): number {
  return (bytes[offset] ?? 0) | ((bytes[offset + 1] ?? 0) << 8);
}
