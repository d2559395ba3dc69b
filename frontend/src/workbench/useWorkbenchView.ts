/** The workbench's shell-held state: the latest command result, the newest block and the simulated card. */
import { useMemo } from 'react';
import type { CardRecord, CommandResult } from '../bridge/records';
import { createSlice } from '../appState/slice';

export interface SimulatedCard {
  setSimulationCard: (present: boolean) => Promise<unknown>;
  nextSimulationCard: () => Promise<unknown>;
}

export interface WorkbenchView extends SimulatedCard {
  lastResult: CommandResult | null;
  latestBlock: CardRecord | null;
}

export function useWorkbenchView(lastResult: CommandResult | null, latestBlock: CardRecord | null, card: SimulatedCard) {
  const { setSimulationCard, nextSimulationCard } = card;
  return useMemo<WorkbenchView>(
    () => ({ lastResult, latestBlock, setSimulationCard, nextSimulationCard }),
    [lastResult, latestBlock, setSimulationCard, nextSimulationCard],
  );
}

export const [useWorkbenchSlice, provideWorkbenchView] = createSlice<WorkbenchView>('workbench');
