import { describe, expect, it } from 'vitest';
import type { LogEntry } from '../bridge/records';
import { createAutoReportDetector } from './autoReports';

const entry = (id: number, fields: Partial<LogEntry> = {}): LogEntry => ({
  id,
  timestamp: 0,
  direction: 'rx',
  command: 0x91,
  hex: '',
  message: '主动上报 · 块 4',
  level: 'success',
  ...fields,
});

describe('automatic report detector', () => {
  it('never counts the entries of the first log it sees', () => {
    const detect = createAutoReportDetector();
    expect(detect([entry(1), entry(2, { message: '自动上报', command: 0x90 })])).toBe(false);
    expect(detect([entry(1), entry(2)])).toBe(false);
  });

  it('starts from an empty log as baseline', () => {
    const detect = createAutoReportDetector();
    expect(detect([])).toBe(false);
    expect(detect([entry(1)])).toBe(true);
  });

  it.each([
    ['a report block with 0x91', {}, true],
    ['a card report with 0x90 and the plain message', { command: 0x90, message: '自动上报' }, true],
    ['a manual card read 0x10', { command: 0x10 }, false],
    ['a read answer 0x90 with another message', { command: 0x90, message: '读取卡号' }, false],
    ['a warning', { level: 'warning' as const }, false],
    ['a sent frame', { direction: 'tx' as const }, false],
    ['a message that only contains the prefix', { message: '已主动上报 · ' }, false],
    ['no command', { command: null }, false],
  ])('counts %s: %s', (_, fields, counts) => {
    const detect = createAutoReportDetector();
    detect([entry(5, { command: 0x10 })]);
    expect(detect([entry(5, { command: 0x10 }), entry(6, fields)])).toBe(counts);
  });

  it('beeps once per new report, also after the log was cleared and ids go on', () => {
    const detect = createAutoReportDetector();
    detect([entry(3, { command: 0x10 })]);
    expect(detect([entry(3, { command: 0x10 }), entry(4)])).toBe(true);
    expect(detect([entry(3, { command: 0x10 }), entry(4)])).toBe(false);
    expect(detect([])).toBe(false);
    expect(detect([entry(2)])).toBe(false);
    expect(detect([entry(5)])).toBe(true);
  });
});
