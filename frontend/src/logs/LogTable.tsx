import { Activity, ArrowDownLeft, ArrowUpRight, Copy, SquareTerminal } from 'lucide-react';
import { memo, type ReactNode } from 'react';
import type { LogDirection, LogEntry } from '../bridge/records';
import { EmptyState } from '../components/EmptyState';
import { IconButton } from '../components/IconButton';
import { useLanguage } from '../i18n/language';
import { shownTextLanguage } from '../i18n/translate';
import { logEventName } from '../logBook/logFilter';
import { formatTime } from '../shared/time';
import { useFocusWithEntry } from '../shared/useFocusWithEntry';

export interface LogTableProps {
  entries: readonly LogEntry[];
  onCopy: (text: string) => void;
}

const directionTags: Record<LogDirection, { icon: ReactNode; text: string }> = {
  tx: { icon: <ArrowUpRight size={12} aria-hidden="true" />, text: 'TX' },
  rx: { icon: <ArrowDownLeft size={12} aria-hidden="true" />, text: 'RX' },
  system: { icon: <Activity size={12} aria-hidden="true" />, text: 'SYS' },
};

function stateText(entry: LogEntry): string {
  switch (entry.level) {
    case 'error':
      return '错误';
    case 'warning':
      return '注意';
    case 'success':
      return '成功';
    default:
      return entry.direction === 'tx' ? '已发送' : '记录';
  }
}

/** The line under a frame: the command's name, or the message of an entry without a command. */
function frameCaption(entry: LogEntry): string {
  return entry.command === null ? entry.message : logEventName(entry);
}

interface LogRowProps {
  entry: LogEntry;
  onCopy: (text: string) => void;
}

// An entry never changes once logged, so each poll's fresh copy of it redraws nothing.
const LogRow = memo(function LogRow({ entry, onCopy }: LogRowProps) {
  const { t, language } = useLanguage();
  const direction = directionTags[entry.direction];
  const message = t(entry.message);
  const caption = t(frameCaption(entry));
  return (
    <tr role="row" data-direction={entry.direction} data-entry-id={entry.id}>
      <td role="cell" className="mono">{formatTime(entry.timestamp)}</td>
      <td role="cell">
        <span className={`direction ${entry.direction}`}>
          {direction.icon}
          {direction.text}
        </span>
      </td>
      <td role="cell" className="log-frame">
        {entry.hex === '' ? (
          <span className="log-message" lang={shownTextLanguage(message, language)}>{message}</span>
        ) : (
          <>
            <span className="mono log-hex" lang={shownTextLanguage(entry.hex, language)}>{entry.hex}</span>
            <small className="log-caption" lang={shownTextLanguage(caption, language)}>{caption}</small>
          </>
        )}
      </td>
      <td role="cell">
        <span className={`log-state ${entry.level}`}>{t(stateText(entry))}</span>
      </td>
      <td role="cell">
        <IconButton label="复制报文" onClick={() => onCopy(entry.hex === '' ? entry.message : entry.hex)}>
          <Copy size={15} aria-hidden="true" />
        </IconButton>
      </td>
    </tr>
  );
}, (before, after) => before.entry.id === after.entry.id && before.onCopy === after.onCopy);

/**
 * The given log entries as a table, in the order given, each with a copy button. Its rows are laid
 * out as grids (see logs.css), so the elements carry their table roles themselves.
 */
export const LogTable = memo(function LogTable({ entries, onCopy }: LogTableProps) {
  const { t } = useLanguage();
  const { listRef, onFocus } = useFocusWithEntry<HTMLDivElement>(entries);
  if (entries.length === 0) {
    return <EmptyState icon={<SquareTerminal size={22} aria-hidden="true" />} title="暂无通信记录" />;
  }
  return (
    <div className="log-table-wrap" ref={listRef} tabIndex={-1} onFocus={onFocus}>
      <table className="log-table" role="table">
        <thead role="rowgroup">
          <tr role="row">
            <th role="columnheader" scope="col">{t('时间')}</th>
            <th role="columnheader" scope="col">{t('方向')}</th>
            <th role="columnheader" scope="col">{t('报文 / 事件')}</th>
            <th role="columnheader" scope="col">{t('状态')}</th>
            <th role="columnheader" scope="col">
              <span className="sr-only">{t('操作')}</span>
            </th>
          </tr>
        </thead>
        <tbody role="rowgroup">
          {/* Keyed by place: a new entry rewrites the rows' texts where they stand instead of
              building a row at the top and dropping one at the bottom at every report; the focus
              moves with its entry (useFocusWithEntry). */}
          {entries.map((entry, place) => (
            <LogRow key={place} entry={entry} onCopy={onCopy} />
          ))}
        </tbody>
      </table>
    </div>
  );
});
