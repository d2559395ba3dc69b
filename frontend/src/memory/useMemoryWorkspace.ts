/** The memory page's shell-held working state: its operations, its snapshot intake and its reset on connect. */
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { CardRecord, Snapshot } from '../bridge/records';
import { useLatest } from '../shared/useLatest';
import { createMemoryOperations, type MemoryOperations, type MemoryShellAccess } from './memoryOperations';
import {
  fileCardData,
  initialMemoryState,
  memoryStateAfterConnect,
  takeSnapshotCard,
  type MemoryState,
} from './memoryState';

export interface MemoryWorkspace extends MemoryOperations {
  state: MemoryState;
  /** Files the block data of a command answer into the read cache or the page reading. */
  fileCard: (card: CardRecord | null) => void;
  resetAfterConnect: () => void;
}

export function useMemoryWorkspace(snapshot: Snapshot, access: MemoryShellAccess): MemoryWorkspace {
  const [state, setState] = useState<MemoryState>(initialMemoryState);
  const stateRef = useRef(state);
  const snapshotRef = useLatest(snapshot);
  const accessRef = useLatest(access);
  const batchStop = useRef(false);

  // The ref is the source of truth, so that an operation reads what it just wrote.
  const update = useCallback((change: (current: MemoryState) => MemoryState) => {
    const next = change(stateRef.current);
    if (next === stateRef.current) return;
    stateRef.current = next;
    setState(next);
  }, []);

  // eslint-disable-next-line react-hooks/refs -- the operations keep these accessors for later calls and call none while made
  const [operations] = useState(() =>
    createMemoryOperations({
      get: () => stateRef.current,
      update,
      snapshot: () => snapshotRef.current,
      batchStop,
      shell: () => accessRef.current,
    }),
  );

  const batchRunning = state.batchProgress !== null;
  useEffect(() => {
    update((current) => takeSnapshotCard(current, snapshot));
  }, [snapshot, state.memoryMode, batchRunning, update]);

  useEffect(() => {
    if (!snapshot.connection.connected) batchStop.current = true;
  }, [snapshot]);

  const fileCard = useCallback((card: CardRecord | null) => update((current) => fileCardData(current, card)), [update]);
  const resetAfterConnect = useCallback(() => update(memoryStateAfterConnect), [update]);

  return useMemo(() => ({ ...operations, state, fileCard, resetAfterConnect }), [operations, state, fileCard, resetAfterConnect]);
}
