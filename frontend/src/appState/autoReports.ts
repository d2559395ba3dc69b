import type { LogEntry } from '../bridge/records';
import { isAutomaticReport } from '../readerModule/reports';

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
