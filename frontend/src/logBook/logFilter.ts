import type { LogEntry } from '../bridge/records';
import { commandName } from '../readerModule/commands';
import { translateText, type Language } from '../i18n/translate';

/** The traffic filters: every entry, one direction, or the warnings and errors of any direction. */
export type LogFilter = 'all' | 'tx' | 'rx' | 'system' | 'error';

/** The event name of a log entry: its command's name, "设备上报" for an unnamed code, "会话事件" without one. */
export function logEventName(entry: LogEntry): string {
  if (entry.command === null) return '会话事件';
  return commandName(entry.command) ?? '设备上报';
}

function passesFilter(entry: LogEntry, filter: LogFilter): boolean {
  if (filter === 'all' || filter === entry.direction) return true;
  return filter === 'error' && (entry.level === 'warning' || entry.level === 'error');
}

function searchText(entry: LogEntry, language: Language): string {
  const event = logEventName(entry);
  return [entry.hex, entry.message, event, translateText(event, language), translateText(entry.message, language)]
    .join(' ')
    .toLowerCase();
}

/** The entries that pass the filter and contain the search text (in either language's names), in their order. */
export function filterLogs(
  entries: readonly LogEntry[],
  filter: LogFilter,
  search: string,
  language: Language,
): LogEntry[] {
  const query = search.trim().toLowerCase();
  return entries.filter(
    (entry) => passesFilter(entry, filter) && (query === '' || searchText(entry, language).includes(query)),
  );
}
