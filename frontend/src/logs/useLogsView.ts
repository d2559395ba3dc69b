import { useCallback, useMemo, useState } from 'react';
import type { LogEntry } from '../bridge/records';
import type { LogFilter } from '../logBook/logFilter';
import { Operation } from '../appState/operations';
import type { RunOperation } from '../appState/operationRunner';
import { createSlice } from '../appState/slice';
import type { LogFileAccess } from './logExportFiles';
import type { LogExport } from './logExportText';

/** The logs page's view, held by the shell so that it survives page changes, and the open export. */
export interface LogsView {
  logSearch: string;
  setLogSearch: (search: string) => void;
  logFilter: LogFilter;
  setLogFilter: (filter: LogFilter) => void;
  /** While paused: the copy of the log taken when the pause began. */
  pausedLogs: LogEntry[] | null;
  /** Freezes a copy of the live log, or drops the frozen copy. */
  togglePause: (liveLogs: readonly LogEntry[]) => void;
  /** Empties the core's log as one operation; the pause ends once it has succeeded. */
  clearLogs: () => void;
  /** The export whose dialog is open, if any. */
  logExport: LogExport | null;
  openLogExport: (value: LogExport) => void;
  closeLogExport: () => void;
  /** Where an export is saved. */
  files: LogFileAccess;
}

/** What the logs view needs of the device: the clearing of the core's log and the export files. */
export interface LogsAccess {
  runOperation: RunOperation;
  clearLogs: () => Promise<unknown>;
  files: LogFileAccess;
}

export function useLogsView({ runOperation, clearLogs: clearCoreLogs, files }: LogsAccess): LogsView {
  const [logSearch, setLogSearch] = useState('');
  const [logFilter, setLogFilter] = useState<LogFilter>('all');
  const [pausedLogs, setPausedLogs] = useState<LogEntry[] | null>(null);
  const [logExport, setLogExport] = useState<LogExport | null>(null);

  const togglePause = useCallback((liveLogs: readonly LogEntry[]) => {
    setPausedLogs((paused) => (paused === null ? [...liveLogs] : null));
  }, []);

  const clearLogs = useCallback(() => {
    void runOperation(Operation.clearLogs, async () => {
      await clearCoreLogs();
      setPausedLogs(null);
    });
  }, [runOperation, clearCoreLogs]);

  const closeLogExport = useCallback(() => setLogExport(null), []);

  return useMemo(
    () => ({
      logSearch, setLogSearch, logFilter, setLogFilter, pausedLogs, togglePause, clearLogs,
      logExport, openLogExport: setLogExport, closeLogExport, files,
    }),
    [logSearch, logFilter, pausedLogs, togglePause, clearLogs, logExport, closeLogExport, files],
  );
}

export const [useLogsSlice, provideLogsView] = createSlice<LogsView>('logs view');
