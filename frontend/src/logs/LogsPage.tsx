import { Lock, SquareTerminal } from 'lucide-react';
import { memo, useEffect, useMemo, useState } from 'react';
import type { LogEntry } from '../bridge/records';
import { Section } from '../components/Section';
import { useLanguage } from '../i18n/language';
import { filterLogs } from '../logBook/logFilter';
import { useTakenFrom } from '../shared/useTakenFrom';
import { useDeviceView, useShellActions } from '../appState/shellSlices';
import { buildLogExport, logExportScope } from './logExportText';
import { LogTable } from './LogTable';
import { LogToolbar } from './LogToolbar';
import { useLogsSlice } from './useLogsView';

const shownEntryLimit = 200;

/** How long the search and the filter stay unchanged before the match count is announced. */
const countAnnouncedAfterMs = 500;

const sameIds = (a: readonly LogEntry[], b: readonly LogEntry[]) =>
  a.length === b.length && a.every((entry, place) => entry.id === b[place]?.id);

/** The communication log as a searchable, filterable table with pause, export and clearing. */
export const LogsPage = memo(function LogsPage() {
  const { t, language } = useLanguage();
  const { snapshot, busyLabel } = useDeviceView();
  const { askConfirmation, copyToClipboard } = useShellActions();
  const logsView = useLogsSlice();
  const { logSearch, logFilter, pausedLogs } = logsView;
  const paused = pausedLogs !== null;
  const source = pausedLogs ?? snapshot.logs;

  const filteredLogs = useMemo(
    () => filterLogs(source, logFilter, logSearch, language),
    [source, logFilter, logSearch, language],
  );
  const newestLogs = useMemo(() => filteredLogs.slice(-shownEntryLimit).reverse(), [filteredLogs]);
  // Every poll brings fresh copies of the same entries; while their ids stay the same, so does the
  // list, and the table is not drawn again. Entries never change once logged.
  const [shownLogs] = useTakenFrom(newestLogs, () => newestLogs, sameIds);

  const openLogExport = () => {
    const scope = logExportScope(logFilter, logSearch, paused);
    logsView.openLogExport(buildLogExport(filteredLogs, snapshot.connection, scope));
  };
  const askToClear = () =>
    askConfirmation({ title: '清空通信日志', description: '清空应用中的全部通信日志记录。', onConfirm: logsView.clearLogs });

  const meta = `${filteredLogs.length}${t(' 条')}${paused ? t(' · 显示已暂停') : ''}`;
  // The match count is announced politely once the search or the filter has stopped changing;
  // entries that arrive change it silently.
  const [heard, setHeard] = useState({ search: logSearch, filter: logFilter, count: '' });
  useEffect(() => {
    if (heard.search === logSearch && heard.filter === logFilter) return undefined;
    const timer = setTimeout(() => setHeard({ search: logSearch, filter: logFilter, count: meta }), countAnnouncedAfterMs);
    return () => clearTimeout(timer);
  }, [heard.search, heard.filter, logSearch, logFilter, meta]);
  return (
    <Section title="收发记录" icon={<SquareTerminal size={18} aria-hidden="true" />} meta={meta}
      className="tool-panel logs-panel">
      <LogToolbar
        search={logSearch}
        onSearch={logsView.setLogSearch}
        filter={logFilter}
        onFilter={logsView.setLogFilter}
        paused={paused}
        onTogglePause={() => logsView.togglePause(snapshot.logs)}
        exportDisabled={filteredLogs.length === 0}
        onExport={openLogExport}
        clearDisabled={busyLabel !== '' || snapshot.logs.length === 0}
        onClear={askToClear}
      />
      <p className="sr-only" role="status" aria-live="polite">{heard.count}</p>
      <LogTable entries={shownLogs} onCopy={copyToClipboard} />
      <footer className="log-footer">
        <span>
          {t('显示最近 ')}
          {shownLogs.length}
          {t(' 条 · 导出包含全部筛选记录')}
        </span>
        <span>
          <Lock size={13} aria-hidden="true" />
          {t('敏感数据已隐藏')}
        </span>
      </footer>
    </Section>
  );
});
