import { describe, expect, it } from 'vitest';
import type { LogEntry } from '../bridge/records';
import { bytesInRoom, focusedEntry, sameLogBook, visibleRows } from './trafficRows';

function entry(id: number, direction: LogEntry['direction'] = 'tx'): LogEntry {
  return { id, timestamp: id, direction, command: 0x10, hex: '', message: '', level: 'info' };
}

describe('visibleRows', () => {
  it('shows the newest 100 of 150 entries, newest first', () => {
    const rows = visibleRows(Array.from({ length: 150 }, (_, index) => entry(index + 1)));
    expect(rows).toHaveLength(100);
    expect(rows[0]?.id).toBe(150);
    expect(rows.at(-1)?.id).toBe(51);
  });
});

describe('sameLogBook', () => {
  const book = [entry(1), entry(2), entry(3)];
  it.each<[string, LogEntry[], boolean]>([
    ['a fresh copy of the same entries', book.map((logged) => ({ ...logged })), true],
    ['one more entry', [...book, entry(4)], false],
    ['the oldest entry dropped for a new one', [entry(2), entry(3), entry(4)], false],
    ['a cleared and refilled book', [entry(7), entry(8), entry(9)], false],
    ['an empty book', [], false],
  ])('%s: %s', (_, other, same) => {
    expect(sameLogBook(book, other)).toBe(same);
  });
});

describe('focusedEntry', () => {
  const rows = [entry(5, 'system'), entry(4, 'rx'), entry(3, 'tx')];
  it.each<[string, LogEntry | null, readonly LogEntry[], number | undefined]>([
    ['follows the newest entry that is not a session event', null, rows, 4],
    ['keeps the selected entry, also when it left the rows', entry(1), rows, 1],
    ['is none with only session events', null, [entry(2, 'system')], undefined],
  ])('%s', (_, selected, shown, id) => {
    expect(focusedEntry(selected, shown)?.id).toBe(id);
  });
});

describe('bytesInRoom', () => {
  const frame = '7F 08 00 90 00 E0 45 AF AB 04 00 42';
  it.each<[string, string, number | null, string]>([
    ['keeps a frame that fits', frame, frame.length, frame],
    ['keeps the frame while the room is not known', frame, null, frame],
    ['cuts after a whole byte, the ellipsis in the last space', frame, 34, '7F 08 00 90 00 E0 45 AF AB 04 00…'],
    ['never shows part of a byte', frame, 33, '7F 08 00 90 00 E0 45 AF AB 04 00…'],
    ['drops the byte whose digits would meet the ellipsis', frame, 32, '7F 08 00 90 00 E0 45 AF AB 04…'],
    ['shows the ellipsis alone in less than a byte', frame, 2, '…'],
    ['leaves a hiding marker to the style sheet', '[密钥内容及校验已隐藏]', 4, '[密钥内容及校验已隐藏]'],
  ])('%s', (_, hex, room, shown) => {
    expect(bytesInRoom(hex, room)).toBe(shown);
  });
});
