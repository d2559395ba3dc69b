import { describe, expect, it } from 'vitest';
import type { LogEntry, Snapshot } from '../bridge/records';
import { emptySnapshot } from '../bridge/emptySnapshot';
import { createSnapshotIntake } from './snapshotIntake';

const entry = (id: number, fields: Partial<LogEntry>): LogEntry => ({
  id, timestamp: 1_700_000_000_000 + id, direction: 'system', command: null, hex: '', message: '', level: 'info', ...fields,
});

const connectEntries = [
  entry(1, { message: '已连接模拟设备' }),
  entry(2, { direction: 'tx', command: 0x31, hex: '7F 03 00 31 32', message: '读取全部设置' }),
  entry(3, { direction: 'rx', command: 0xb1, message: '读取全部设置', level: 'success' }),
];
const report = entry(4, { direction: 'rx', command: 0x90, message: '自动上报', level: 'success' });

const connected = (logs: LogEntry[]): Snapshot => ({
  ...emptySnapshot,
  connection: { ...emptySnapshot.connection, connected: true, simulation: true },
  logs,
});

/** Feeds the answers to an intake that starts on `emptySnapshot`; returns the beeps and the shown snapshots. */
function take(answers: Snapshot[]) {
  let shown = emptySnapshot;
  const shownLater: Snapshot[] = [];
  let beeps = 0;
  const intake = createSnapshotIntake({
    shown: () => shown,
    show: (next) => {
      shown = next;
      shownLater.push(next);
    },
    beep: () => (beeps += 1),
  });
  for (const answer of answers) intake(structuredClone(answer));
  return { beeps, shownLater };
}

describe('snapshot intake', () => {
  it.each([
    ['the first report after a start whose first answer repeats the empty snapshot',
      [emptySnapshot, connected([...connectEntries, report])], 1],
    ['a report seen again in later answers', [emptySnapshot, connected([...connectEntries, report]),
      connected([...connectEntries, report])], 1],
    ['a report that was in the log when the front end started', [connected([...connectEntries, report]),
      connected([...connectEntries, report])], 0],
    ['a report after the connect entries', [emptySnapshot, connected(connectEntries),
      connected([...connectEntries, report])], 1],
    ['a report in a snapshot that says disconnected', [emptySnapshot, { ...emptySnapshot, logs: [report] }], 0],
  ])('%s: %i beeps', (_, answers, beeps) => {
    expect(take(answers).beeps).toBe(beeps);
  });

  it('passes over an answer that is the object it took last, and takes the next one', () => {
    let shown = emptySnapshot;
    let reads = 0;
    let beeps = 0;
    const intake = createSnapshotIntake({
      shown: () => ((reads += 1), shown),
      show: (next) => (shown = next),
      beep: () => (beeps += 1),
    });
    const first = connected(connectEntries);
    intake(first);
    intake(first);
    expect(reads).toBe(1);
    const next = connected([...connectEntries, report]);
    intake(next);
    expect([reads, beeps, shown.logs.length]).toEqual([2, 1, 4]);
  });

  it('shows only the answers that change the shown data', () => {
    const { shownLater } = take([emptySnapshot, connected(connectEntries), connected(connectEntries)]);
    expect(shownLater).toEqual([connected(connectEntries)]);
  });
});
