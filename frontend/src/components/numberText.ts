/** Text handling of an integer input that keeps what the user typed apart from its number. */

function isBlank(text: string): boolean {
  return text.trim() === '';
}

/** The number a text reads as, or NaN for a blank text. */
export function readNumber(text: string): number {
  return isBlank(text) ? Number.NaN : Number(text);
}

/** The text shown for a value passed in from outside. */
export function textForValue(value: number): string {
  return Number.isFinite(value) ? String(value) : '';
}

/** The text after the value passed in changed: kept while it still reads as that number (07 for 7). */
export function textAfterValueChange(currentText: string, value: number): string {
  if (!isBlank(currentText) && readNumber(currentText) === value) return currentText;
  return textForValue(value);
}

export function isValidNumberText(
  text: string,
  minimum: number,
  maximum: number,
  extraTest?: (value: number) => boolean,
): boolean {
  const value = readNumber(text);
  return Number.isInteger(value) && value >= minimum && value <= maximum && (extraTest?.(value) ?? true);
}
