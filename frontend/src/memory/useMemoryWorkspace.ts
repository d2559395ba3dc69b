/** The memory page's shell-held working state: its store, its operations, its snapshot intake and its reset on connect. */
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { CardRecord, Snapshot } from '../bridge/records';
import { createSlice } from '../appState/slice';
import { useLatest } from '../shared/useLatest';
import { createMemoryOperations, type MemoryOperations, type MemoryShellAccess } from './memoryOperations';
import {
  initialMemoryState,
  memoryStateAfterConnect,
  takeLatestBlock,
  type MemoryState,
} from './memoryState';

/** The working state and the transitions the shell applies to it from outside the page. */
export interface MemoryWorkingState {
  state: MemoryState;
  get(): MemoryState;
  update(change: (current: MemoryState) => MemoryState): void;
  snapshot(): Snapshot;
  /** Stop request of the running batch read, read before every block. */
  batchStop: { current: boolean };
  resetAfterConnect: () => void;
}

/** The store of the working state; the snapshot is read by the operations, the shell's newest block is filed. */
export function useMemoryStore(snapshot: Snapshot, latestBlock: CardRecord | null): MemoryWorkingState {
  const [state, setState] = useState<MemoryState>(initialMemoryState);
  const stateRef = useRef(state);
  const snapshotRef = useLatest(snapshot);
  const batchStop = useRef(false);
  const get = useCallback(() => stateRef.current, []);
  const readSnapshot = useCallback(() => snapshotRef.current, [snapshotRef]);

  // The ref is the source of truth, so that an operation reads what it just wrote.
  const update = useCallback((change: (current: MemoryState) => MemoryState) => {
    const next = change(stateRef.current);
    if (next === stateRef.current) return;
    stateRef.current = next;
    setState(next);
  }, []);

  const batchRunning = state.batchProgress !== null;
  useEffect(() => {
    update((current) => takeLatestBlock(current, latestBlock));
  }, [latestBlock, state.memoryMode, batchRunning, update]);

  useEffect(() => {
    if (!snapshot.connection.connected) batchStop.current = true;
  }, [snapshot]);

  const resetAfterConnect = useCallback(() => update(memoryStateAfterConnect), [update]);

  return useMemo(() => ({
    state,
    get,
    update,
    snapshot: readSnapshot,
    batchStop,
    resetAfterConnect,
  }), [state, get, update, readSnapshot, resetAfterConnect]);
}

export interface MemoryWorkspace extends MemoryOperations {
  state: MemoryState;
}

/** The page's operations on the store, with the shell's device access. */
export function useMemoryWorkspace(store: MemoryWorkingState, access: MemoryShellAccess): MemoryWorkspace {
  const latestAccess = useLatest(access);
  const { get, update, snapshot, batchStop } = store;
  const operations = useMemo(
    () => createMemoryOperations({ get, update, snapshot, batchStop, shell: () => latestAccess.current }),
    [get, update, snapshot, batchStop, latestAccess],
  );
  return useMemo(() => ({ ...operations, state: store.state }), [operations, store.state]);
}

export const [useMemorySlice, provideMemoryWorkspace] = createSlice<MemoryWorkspace>('memory workspace');
