import { useCallback, useEffect, useMemo, useState } from 'react';
import { emptySnapshot } from '../bridge/emptySnapshot';
import type { Snapshot } from '../bridge/records';
import { useLatest } from '../shared/useLatest';
import { useMounted } from '../shared/useMounted';
import { createSnapshotIntake } from './snapshotIntake';
import { startSnapshotPolling } from './snapshotPolling';

export interface SnapshotSource {
  fetchSnapshot: () => Promise<Snapshot>;
  /** Called with every changed snapshot as it is shown. */
  onShown: (snapshot: Snapshot) => void;
  /** Called once for a run of failed polls. */
  onFailure: (reason: unknown) => void;
  beep: () => void;
}

/** The device as the last snapshot showed it, polled while the shell is mounted and fetched again on demand. */
export function useDeviceSnapshot(source: SnapshotSource) {
  const [snapshot, setSnapshot] = useState<Snapshot>(emptySnapshot);
  const shown = useLatest(snapshot);
  const latestSource = useLatest(source);
  const mounted = useMounted();

  const [takeSnapshot] = useState(() =>
    createSnapshotIntake({
      shown: () => shown.current,
      show: (next) => {
        setSnapshot(next);
        latestSource.current.onShown(next);
      },
      beep: () => latestSource.current.beep(),
    }),
  );
  const acceptSnapshot = useCallback(
    (next: Snapshot) => {
      if (mounted.current) takeSnapshot(next);
    },
    [mounted, takeSnapshot],
  );
  const refreshSnapshot = useCallback(
    async () => acceptSnapshot(await latestSource.current.fetchSnapshot()),
    [acceptSnapshot, latestSource],
  );

  useEffect(() => {
    const stop = startSnapshotPolling({
      fetchSnapshot: () => latestSource.current.fetchSnapshot(),
      onSnapshot: acceptSnapshot,
      onFailure: (reason) => latestSource.current.onFailure(reason),
    });
    return stop;
  }, [acceptSnapshot, latestSource]);

  return useMemo(() => ({ snapshot, shown, refreshSnapshot }), [snapshot, shown, refreshSnapshot]);
}
