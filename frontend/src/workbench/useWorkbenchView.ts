/** The workbench's shell-held state: the latest command result, the newest block and the simulated card. */
import { useCallback, useMemo, useState } from 'react';
import type { CardRecord, CommandResult, Snapshot } from '../bridge/records';
import { createSlice } from '../shell/slice';
import { latestBlockAfterResult, nextLatestBlock } from './latestBlock';

export interface SimulatedCard {
  setSimulationCard: (present: boolean) => Promise<unknown>;
  nextSimulationCard: () => Promise<unknown>;
}

export interface WorkbenchView extends SimulatedCard {
  lastResult: CommandResult | null;
  latestBlock: CardRecord | null;
}

/** The newest block, taken from every snapshot shown and from every command answer. */
export function useLatestBlock() {
  const [latestBlock, setLatestBlock] = useState<CardRecord | null>(null);
  const followSnapshot = useCallback((shown: Snapshot) => setLatestBlock((current) => nextLatestBlock(current, shown)), []);
  const followResult = useCallback(
    (result: CommandResult) => setLatestBlock((current) => latestBlockAfterResult(current, result)),
    [],
  );
  return { latestBlock, followSnapshot, followResult };
}

export function useWorkbenchView(lastResult: CommandResult | null, latestBlock: CardRecord | null, card: SimulatedCard) {
  const { setSimulationCard, nextSimulationCard } = card;
  return useMemo<WorkbenchView>(
    () => ({ lastResult, latestBlock, setSimulationCard, nextSimulationCard }),
    [lastResult, latestBlock, setSimulationCard, nextSimulationCard],
  );
}

export const [useWorkbenchSlice, provideWorkbenchView] = createSlice<WorkbenchView>('workbench');
