import { useCallback, useMemo, useState } from 'react';
import { deviceApi } from '../bridge/deviceApi';
import type { LogEntry } from '../bridge/records';
import type { LogExport } from './logExportText';
import type { LogFilter } from '../shared/logFilter';
import type { RunOperation } from '../shell/operationRunner';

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
}

export function useLogsView(runOperation: RunOperation): LogsView {
  const [logSearch, setLogSearch] = useState('');
  const [logFilter, setLogFilter] = useState<LogFilter>('all');
  const [pausedLogs, setPausedLogs] = useState<LogEntry[] | null>(null);
  const [logExport, setLogExport] = useState<LogExport | null>(null);

  const togglePause = useCallback((liveLogs: readonly LogEntry[]) => {
    setPausedLogs((paused) => (paused === null ? [...liveLogs] : null));
  }, []);

  const clearLogs = useCallback(() => {
    void runOperation('清空日志', async () => {
      await deviceApi.clearLogs();
      setPausedLogs(null);
    });
  }, [runOperation]);

  const closeLogExport = useCallback(() => setLogExport(null), []);

  return useMemo(
    () => ({
      logSearch, setLogSearch, logFilter, setLogFilter, pausedLogs, togglePause, clearLogs,
      logExport, openLogExport: setLogExport, closeLogExport,
    }),
    [logSearch, logFilter, pausedLogs, togglePause, clearLogs, logExport, closeLogExport],
  );
}
