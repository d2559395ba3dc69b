import { describe, expect, it } from 'vitest';
import type { CardRecord } from '../bridge/records';
import { hidesBlockContent } from './blockHiding';

function block(fields: Partial<CardRecord>): CardRecord {
  return {
    uidHex: 'ABAF45E0', uidRawHex: 'E0 45 AF AB', atqaHex: '04 00', uidDecimal: '2880390624', cardType: 'S50',
    data: new Array(16).fill(0), block: 4, timestamp: 0, ...fields,
  };
}

describe('hidesBlockContent', () => {
  it.each<[Partial<CardRecord>, boolean]>([
    [{ block: 7, cardType: 'S50' }, true],
    [{ block: 3, cardType: '未知 (08 00)' }, true],
    [{ block: 7, cardType: 'Ultralight' }, false],
    [{ block: null, cardType: 'Ultralight' }, true],
    [{ block: 4, cardType: 'S50' }, false],
    [{ block: 0, cardType: 'S50' }, false],
  ])('%j hidden: %s', (fields, hidden) => {
    expect(hidesBlockContent(block(fields))).toBe(hidden);
  });
});
