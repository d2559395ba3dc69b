/** Returns the value when it is an integer within [minimum, maximum]; otherwise fails with the user text. */
export function requireInteger(value: number, minimum: number, maximum: number, name: string): number {
  if (!Number.isInteger(value) || value < minimum || value > maximum) {
    throw new Error(`${name}必须为 ${minimum}–${maximum} 的整数`);
  }
  return value;
}
