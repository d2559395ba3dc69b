import { describe, expect, it } from 'vitest';
import { isValidNumberText, readNumber, textAfterValueChange, textForValue } from './numberText';

describe('number field text', () => {
  it('starts from the value in decimal, or empty for a non-finite value', () => {
    expect(textForValue(12)).toBe('12');
    expect(textForValue(Number.NaN)).toBe('');
    expect(textForValue(Number.POSITIVE_INFINITY)).toBe('');
  });

  it.each<[string, number, string]>([
    ['07', 7, '07'],
    ['7', 8, '8'],
    ['', 5, '5'],
    ['  ', Number.NaN, ''],
    ['300', Number.NaN, ''],
  ])('text %j after the value becomes %s is %j', (text, value, expected) => {
    expect(textAfterValueChange(text, value)).toBe(expected);
  });

  it('reads a blank text as NaN', () => {
    expect(readNumber('')).toBeNaN();
    expect(readNumber('042')).toBe(42);
  });

  it.each<[string, boolean]>([
    ['0', true],
    ['255', true],
    ['007', true],
    ['300', false],
    ['-1', false],
    ['1.5', false],
    ['', false],
    ['abc', false],
  ])('%j within 0 to 255 is valid: %s', (text, valid) => {
    expect(isValidNumberText(text, 0, 255)).toBe(valid);
  });

  it('applies the extra test', () => {
    const zeroOrHundreds = (value: number) => value === 0 || value >= 100;
    expect(isValidNumberText('50', 0, 3000, zeroOrHundreds)).toBe(false);
    expect(isValidNumberText('0', 0, 3000, zeroOrHundreds)).toBe(true);
  });
});
