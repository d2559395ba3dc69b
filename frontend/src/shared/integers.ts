/** Whether the value is an integer within [minimum, maximum]. */
export function isIntegerIn(value: unknown, minimum: number, maximum: number): value is number {
  return Number.isInteger(value) && (value as number) >= minimum && (value as number) <= maximum;
}

/** Returns the value when it is an integer within [minimum, maximum]; otherwise fails with the user text. */
export function requireInteger(value: number, minimum: number, maximum: number, name: string): number {
  if (!isIntegerIn(value, minimum, maximum)) {
    throw new Error(`${name}必须为 ${minimum}–${maximum} 的整数`);
  }
  return value;
}

/** Whether the value is one byte: an integer from 0 to 255. */
export function isByte(value: unknown): value is number {
  return isIntegerIn(value, 0, 0xff);
}
