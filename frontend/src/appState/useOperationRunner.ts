import { useMemo, useState } from 'react';
import { useLatest } from '../shared/useLatest';
import { useMounted } from '../shared/useMounted';
import type { BusyLabel } from './operations';
import { createOperationRunner } from './operationRunner';

export interface OperationOutcome {
  clearToast: () => void;
  showFailure: (reason: unknown) => void;
  refreshSnapshot: () => Promise<void>;
}

/** The one-at-a-time runner of the device operations and the label of the running one. */
export function useOperationRunner(outcome: OperationOutcome) {
  const [busyLabel, setBusyLabel] = useState<BusyLabel>('');
  const latest = useLatest(outcome);
  const mounted = useMounted();
  const [runOperation] = useState(() =>
    createOperationRunner({
      setBusyLabel: (label) => mounted.current && setBusyLabel(label),
      clearToast: () => latest.current.clearToast(),
      showFailure: (reason) => mounted.current && latest.current.showFailure(reason),
      refreshSnapshot: () => latest.current.refreshSnapshot(),
    }),
  );
  return useMemo(() => ({ busyLabel, runOperation }), [busyLabel, runOperation]);
}
