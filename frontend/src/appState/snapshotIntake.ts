import type { Snapshot } from '../bridge/records';
import { createAutoReportDetector } from './autoReports';
import { shareUnchanged } from './snapshotSharing';

export interface SnapshotIntakeHooks {
  /** The snapshot shown now. */
  shown(): Snapshot;
  /** Shows a changed snapshot. */
  show(snapshot: Snapshot): void;
  /** Sounds the report beep. */
  beep(): void;
}

/**
 * Takes each answer of `get_snapshot`: every new answer reaches the report detector, also one that
 * repeats the shown data, so that its first call (the first answer) sets the baseline and the
 * first report after it beeps; only a changed answer is shown. The bridge answers a poll that
 * brings nothing new with the very object it gave before, which is passed over at once.
 */
export function createSnapshotIntake(hooks: SnapshotIntakeHooks): (answer: Snapshot) => void {
  const detectReports = createAutoReportDetector();
  let taken: Snapshot | null = null;
  return (answer) => {
    if (answer === taken) return;
    taken = answer;
    if (detectReports(answer.logs) && answer.connection.connected) hooks.beep();
    const shown = hooks.shown();
    const next = shareUnchanged(shown, answer);
    if (next !== shown) hooks.show(next);
  };
}
