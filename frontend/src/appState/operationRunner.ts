import type { BusyLabel, OperationLabel } from './operations';

export interface OperationHooks {
  setBusyLabel(label: BusyLabel): void;
  clearToast(): void;
  showFailure(reason: unknown): void;
  refreshSnapshot(): Promise<void>;
}

export type RunOperation = (label: OperationLabel, action: () => Promise<unknown> | unknown) => Promise<void>;

/**
 * Runs labelled device actions strictly one at a time: a request made while one runs is dropped.
 * The running mark is set before the first wait, so a second press in the same turn is dropped too.
 */
export function createOperationRunner(hooks: OperationHooks): RunOperation {
  let running = false;
  return async (label, action) => {
    if (running) return;
    running = true;
    hooks.setBusyLabel(label);
    hooks.clearToast();
    try {
      try {
        await action();
      } catch (reason) {
        hooks.showFailure(reason);
      }
      try {
        await hooks.refreshSnapshot();
      } catch (reason) {
        hooks.showFailure(reason);
      }
    } finally {
      running = false;
      hooks.setBusyLabel('');
    }
  };
}
