import type { LogEntry } from '../bridge/records';

const reportCommands = new Set([0x90, 0x91]);

function isAutomaticReport(entry: LogEntry): boolean {
  return (
    entry.direction === 'rx' &&
    entry.level === 'success' &&
    entry.command !== null &&
    reportCommands.has(entry.command) &&
    (entry.message === '自动上报' || entry.message.startsWith('主动上报 · '))
  );
}

/**
 * Tells whether a log holds automatic reports newer than the last log it was given. The first
 * call only sets the baseline, so entries present at start never count.
 */
export function createAutoReportDetector(): (logs: readonly LogEntry[]) => boolean {
  let highestSeen: number | null = null;
  return (logs) => {
    const baseline = highestSeen;
    let found = false;
    let highest = baseline ?? 0;
    for (const entry of logs) {
      if (baseline !== null && entry.id > baseline && isAutomaticReport(entry)) found = true;
      highest = Math.max(highest, entry.id);
    }
    highestSeen = highest;
    return found;
  };
}
