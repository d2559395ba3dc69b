/** The module settings being edited, held by the shell and shared by the workbench and the device page. */
import { useCallback, useMemo, useState } from 'react';
import type { CommandRequest, CommandResult, Snapshot } from '../bridge/records';
import { gainRequest, resetTimeRequest } from '../readerModule/requests';
import { useLatest } from '../shared/useLatest';
import { useTakeOnChange } from '../shared/useTakenFrom';
import { Operation } from '../appState/operations';
import type { RunOperation } from '../appState/operationRunner';
import { createSlice } from '../appState/slice';
import { initialSettingDrafts, modeDraftOf, type SettingDrafts } from './settingDrafts';

export interface SettingDraftsAccess {
  runOperation: RunOperation;
  executeCommand: (request: CommandRequest) => Promise<CommandResult>;
  /** Raised by a move of the gain to level 7 from another level. */
  raiseEasterEgg: () => void;
  /** The stored address also becomes the address of the next connect. */
  takeStoredAddress: (address: number) => void;
}

export interface SettingDraftsView {
  drafts: SettingDrafts;
  updateDrafts: (fields: Partial<SettingDrafts>) => void;
  changeGain: (level: number) => void;
  applyGain: () => void;
  applyResetTime: () => void;
}

const sameItems = (taken: readonly unknown[], next: readonly unknown[]) =>
  taken.every((item, index) => Object.is(item, next[index]));

/**
 * Runs `take` with a stored field whenever that field or the connected flag changes, so that a
 * connect takes every draft again from the stored configuration. `alsoOn` adds fields whose change
 * takes this one again.
 */
function useStoredField<T>(stored: T | undefined, connected: boolean, take: (value: T) => void, alsoOn?: unknown) {
  useTakeOnChange([stored, connected, alsoOn] as const, ([value]) => {
    if (value !== undefined) take(value);
  }, sameItems);
}

export function useSettingDrafts(snapshot: Snapshot, access: SettingDraftsAccess): SettingDraftsView {
  const [drafts, setDrafts] = useState<SettingDrafts>(initialSettingDrafts);
  const draftsRef = useLatest(drafts);
  const latestAccess = useLatest(access);
  const updateDrafts = useCallback((fields: Partial<SettingDrafts>) => setDrafts((current) => ({ ...current, ...fields })), []);

  const stored = snapshot.configuration ?? undefined;
  const connected = snapshot.connection.connected;
  const takeMode = useCallback((autoMode: number) => updateDrafts({ modeDraft: modeDraftOf(autoMode) }), [updateDrafts]);
  const takeBlock = useCallback((autoBlock: number) => updateDrafts({ blockDraft: autoBlock }), [updateDrafts]);
  const takeGain = useCallback((antennaGain: number) => updateDrafts({ gainDraft: antennaGain }), [updateDrafts]);
  const takeReset = useCallback((resetMs: number) => updateDrafts({ resetDraft: resetMs }), [updateDrafts]);
  const takeAddress = useCallback((moduleId: number) => {
    updateDrafts({ addressDraft: moduleId });
    latestAccess.current.takeStoredAddress(moduleId);
  }, [updateDrafts, latestAccess]);
  useStoredField(stored?.autoMode, connected, takeMode);
  useStoredField(stored?.autoBlock, connected, takeBlock, stored?.autoMode);
  useStoredField(stored?.antennaGain, connected, takeGain);
  useStoredField(stored?.resetMs, connected, takeReset);
  useStoredField(stored?.moduleId, connected, takeAddress);

  const changeGain = useCallback((level: number) => {
    if (level === 7 && draftsRef.current.gainDraft !== 7) latestAccess.current.raiseEasterEgg();
    updateDrafts({ gainDraft: level });
  }, [draftsRef, latestAccess, updateDrafts]);

  const applyGain = useCallback(() => {
    const { runOperation, executeCommand } = latestAccess.current;
    void runOperation(Operation.setAntennaGain, () => executeCommand(gainRequest(draftsRef.current.gainDraft)));
  }, [latestAccess, draftsRef]);

  const applyResetTime = useCallback(() => {
    const { runOperation, executeCommand } = latestAccess.current;
    void runOperation(Operation.setResetTime, () => executeCommand(resetTimeRequest(draftsRef.current.resetDraft)));
  }, [latestAccess, draftsRef]);

  return useMemo(
    () => ({ drafts, updateDrafts, changeGain, applyGain, applyResetTime }),
    [drafts, updateDrafts, changeGain, applyGain, applyResetTime],
  );
}

export const [useSettingDraftsSlice, provideSettingDrafts] = createSlice<SettingDraftsView>('setting drafts');
