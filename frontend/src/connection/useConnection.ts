/** The connection strip's shell-held state: the form of the next connect, the strip's fold and the connect itself. */
import { useCallback, useMemo, useState } from 'react';
import type { Config, ConnectionInfo, PortInfo, Snapshot } from '../bridge/records';
import { useLatest } from '../shared/useLatest';
import { Operation } from '../appState/operations';
import type { RunOperation } from '../appState/operationRunner';
import { createSlice } from '../appState/slice';
import type { ShowToast } from '../appState/useToast';
import { checkConnectionForm, initialConnectionForm } from './connectForm';

export interface ConnectionAccess {
  runOperation: RunOperation;
  showToast: ShowToast;
  connect: (config: Config) => Promise<ConnectionInfo>;
  disconnect: () => Promise<unknown>;
  listPorts: () => Promise<PortInfo[]>;
  /** Resets the working state that a new connection makes stale. */
  onConnected: () => void;
}

export interface ConnectionView {
  form: Config;
  updateForm: (fields: Partial<Config>) => void;
  /** Whether the connected strip shows the form. */
  expanded: boolean;
  toggleExpanded: () => void;
  /** Connects with the form, or disconnects while connected. */
  toggleConnection: () => void;
  listPorts: () => Promise<PortInfo[]>;
}

export function useConnection(snapshot: Snapshot, inDesktopShell: boolean, access: ConnectionAccess) {
  const [form, setForm] = useState<Config>(() => initialConnectionForm(inDesktopShell));
  const [expanded, setExpanded] = useState(false);
  const latest = useLatest({ access, form, connected: snapshot.connection.connected });

  const toggleConnection = useCallback(() => {
    const { access: { runOperation, showToast, connect, disconnect, onConnected }, form: shownForm, connected } = latest.current;
    if (connected) {
      void runOperation(Operation.disconnect, async () => {
        await disconnect();
        showToast('连接已断开');
      });
      return;
    }
    void runOperation(Operation.connect, async () => {
      checkConnectionForm(shownForm);
      await connect(shownForm);
      setExpanded(false);
      onConnected();
      showToast(shownForm.simulation ? '模拟设备已连接' : '串口连接成功');
    });
  }, [latest]);

  const updateForm = useCallback((fields: Partial<Config>) => setForm((current) => ({ ...current, ...fields })), []);
  const toggleExpanded = useCallback(() => setExpanded((value) => !value), []);
  const takeStoredAddress = useCallback((address: number) => updateForm({ address }), [updateForm]);
  const { listPorts } = access;
  const view = useMemo<ConnectionView>(
    () => ({ form, updateForm, expanded, toggleExpanded, toggleConnection, listPorts }),
    [form, updateForm, expanded, toggleExpanded, toggleConnection, listPorts],
  );
  return { view, takeStoredAddress };
}

export const [useConnectionSlice, provideConnection] = createSlice<ConnectionView>('connection');
