import { Activity, ArrowDownLeft, ArrowUpRight, Copy, Pause, Play, ScrollText, Search, Terminal } from 'lucide-react';
import { memo, useMemo, useState, type KeyboardEvent } from 'react';
import type { LogDirection, LogEntry, Stats } from '../bridge/records';
import { Button } from '../components/Button';
import { EmptyState } from '../components/EmptyState';
import { IconButton } from '../components/IconButton';
import { useLanguage } from '../i18n/language';
import { shownTextLanguage } from '../i18n/translate';
import { filterLogs, logEventName, type LogFilter } from '../logBook/logFilter';
import { formatClock } from '../shared/time';
import { useFocusWithEntry } from '../shared/useFocusWithEntry';
import { useTakenFrom } from '../shared/useTakenFrom';
import { bytesInRoom, focusedEntry, sameLogBook, visibleRows } from './trafficRows';
import { useByteLineRoom } from './useByteLineRoom';

export interface TrafficStreamProps {
  logs: readonly LogEntry[];
  stats: Stats;
  connected: boolean;
  onOpenLogs: () => void;
  onCopy: (text: string) => void;
}

const filterChoices: readonly { value: LogFilter; label: string }[] = [
  { value: 'all', label: '全部方向' },
  { value: 'tx', label: '发送 TX' },
  { value: 'rx', label: '接收 RX' },
  { value: 'system', label: '系统事件' },
  { value: 'error', label: '异常' },
];

const directionMarks: Record<LogDirection, { icon: typeof Activity; text: string }> = {
  tx: { icon: ArrowUpRight, text: 'TX' },
  rx: { icon: ArrowDownLeft, text: 'RX' },
  system: { icon: Activity, text: 'SYS' },
};

function DirectionChip({ direction }: { direction: LogDirection }) {
  const { icon: Icon, text } = directionMarks[direction];
  return (
    <span className={`direction ${direction}`}>
      <Icon size={12} aria-hidden="true" />
      {text}
    </span>
  );
}

interface TrafficRowProps {
  entry: LogEntry;
  selected: boolean;
  /** The characters that the byte line holds, or null to show the bytes whole. */
  byteRoom: number | null;
  /** The list's one Tab stop. */
  tabStop: boolean;
  onSelect: (entry: LogEntry) => void;
}

const TrafficRow = memo(function TrafficRow({ entry, selected, byteRoom, tabStop, onSelect }: TrafficRowProps) {
  const { t, language } = useLanguage();
  const alarming = entry.level === 'error' || entry.level === 'warning';
  return (
    <button type="button" className={`traffic-row ${entry.direction}${selected ? ' selected' : ''}`} aria-pressed={selected}
      data-entry-id={entry.id} tabIndex={tabStop ? 0 : -1}
      title={entry.hex !== '' ? `${entry.message}\n${entry.hex}` : entry.message}
      onClick={() => onSelect(entry)}>
      <span className="traffic-stamp">
        <span className="mono">{formatClock(entry.timestamp)}</span>
        <DirectionChip direction={entry.direction} />
      </span>
      <span className="traffic-payload">
        <span className="traffic-event">
          <strong>{t(logEventName(entry))}</strong>
          <span className={alarming ? 'danger-text' : 'muted'} lang={shownTextLanguage(entry.message, language)}>
            {entry.message}
          </span>
        </span>
        {entry.hex !== '' && (
          <code className="mono" lang={shownTextLanguage(entry.hex, language)}>{bytesInRoom(entry.hex, byteRoom)}</code>
        )}
      </span>
    </button>
  );
});

/** Up and Down move the focus to the row above or below the focused one. */
function walkRows(event: KeyboardEvent<HTMLElement>) {
  if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
  const row = (event.target as HTMLElement).closest('.traffic-row');
  if (!row) return;
  const next = event.key === 'ArrowDown' ? row.nextElementSibling : row.previousElementSibling;
  event.preventDefault();
  if (next instanceof HTMLElement) next.focus();
}

/** The live traffic of the serial line: newest first, filtered, searchable, pausable. */
export const TrafficStream = memo(function TrafficStream({ logs, stats, connected, onOpenLogs, onCopy }: TrafficStreamProps) {
  const { t, language } = useLanguage();
  const [search, setSearch] = useState('');
  const [filter, setFilter] = useState<LogFilter>('all');
  const [pausedCopy, setPausedCopy] = useState<readonly LogEntry[] | null>(null);
  const [selected, setSelected] = useState<LogEntry | null>(null);

  // The polled log book, kept as the same list while its entries stay the same.
  const [liveLogs] = useTakenFrom(logs, () => logs, sameLogBook);
  const source = pausedCopy ?? liveLogs;
  const rows = useMemo(() => visibleRows(filterLogs(source, filter, search, language)), [source, filter, search, language]);
  const focused = focusedEntry(selected, rows);
  const { listRef, onFocus } = useFocusWithEntry<HTMLDivElement>(rows);
  const { roomRef, room: byteRoom } = useByteLineRoom<HTMLDivElement>(rows);
  // The list is one Tab stop, walked with the arrows: the row that last had the focus, else the
  // shown entry's row.
  const [walkedId, setWalkedId] = useState<number | null>(null);
  const listed = (id: number | undefined | null) => rows.some((entry) => entry.id === id);
  const tabStopId = [walkedId, focused?.id].find(listed) ?? rows[0]?.id;
  const detailText = focused?.hex || focused?.message || t('暂无报文');
  const paused = pausedCopy !== null;
  const liveText = paused ? '显示已暂停' : connected ? '实时接收' : '离线';
  const liveClass = paused ? 'live-label paused' : connected ? 'live-label' : 'live-label offline';

  return (
    <section className="traffic-workspace" aria-label={t('实时串口通信')}>
      <div className="traffic-overview">
        <div className="traffic-heading">
          <Terminal size={16} aria-hidden="true" />
          <h2>{t('实时通信')}</h2>
          <span className={liveClass}>{t(liveText)}</span>
          <IconButton label="全部日志" onClick={onOpenLogs}>
            <ScrollText size={16} aria-hidden="true" />
          </IconButton>
        </div>
        <div className="traffic-counters">
          <span className="traffic-counter tx">TX <b>{stats.tx}</b></span>
          <span className="traffic-counter rx">RX <b>{stats.rx}</b></span>
          <span className="traffic-counter">
            {t('异常')} <b className={stats.errors !== 0 ? 'danger-text' : undefined}>{stats.errors}</b>
          </span>
        </div>
      </div>
      <div className="traffic-toolbar">
        <label className="search-input">
          <Search size={14} aria-hidden="true" />
          <input type="search" aria-label={t('搜索实时通信')} placeholder={t('搜索报文或事件')} value={search}
            onChange={(event) => setSearch(event.target.value)} />
        </label>
        <select className="select" aria-label={t('实时通信筛选')} value={filter}
          onChange={(event) => setFilter(event.target.value as LogFilter)}>
          {filterChoices.map(({ value, label }) => <option key={value} value={value}>{t(label)}</option>)}
        </select>
        {paused ? (
          <IconButton label="恢复实时通信" onClick={() => setPausedCopy(null)}>
            <Play size={16} aria-hidden="true" />
          </IconButton>
        ) : (
          <IconButton label="暂停实时通信" onClick={() => setPausedCopy(liveLogs)}>
            <Pause size={16} aria-hidden="true" />
          </IconButton>
        )}
      </div>
      <div className="traffic-columns" aria-hidden="true">
        <span>{t('时间 / 方向')}</span>
        <span>{t('报文与事件')}</span>
      </div>
      <div className="traffic-stream-room" ref={roomRef}>
        <div className="traffic-stream" role="group" aria-label={t('实时通信记录')} ref={listRef} tabIndex={-1}
          onKeyDown={walkRows} onFocus={(event) => {
            onFocus(event);
            const id = (event.target as HTMLElement).dataset.entryId;
            if (id !== undefined) setWalkedId(Number(id));
          }}>
          {rows.length === 0 ? (
            <EmptyState icon={<Terminal size={20} aria-hidden="true" />} title={source.length > 0 ? '无匹配记录' : '暂无通信记录'} />
          ) : (
            // Keyed by place, not by entry: a new entry rewrites the rows' texts where they stand instead
            // of building a row at the top and dropping one at the bottom, which left the engines a
            // row's worth of freed elements, styles and layout to take back at every report. The focus
            // moves with its entry (useFocusWithEntry).
            rows.map((entry, place) => (
              <TrafficRow key={place} entry={entry} selected={entry.id === focused?.id} byteRoom={byteRoom}
                tabStop={entry.id === tabStopId}
                onSelect={setSelected} />
            ))
          )}
        </div>
      </div>
      <div className="traffic-detail" role="group" aria-label={t('选中报文')}>
        <div className="traffic-detail-heading">
          <strong>{t(selected ? '选中报文' : '最近报文')}</strong>
          <span className="muted mono">{focused ? formatClock(focused.timestamp) : t('等待数据')}</span>
          {selected && <Button variant="ghost" onClick={() => setSelected(null)}>{t('跟随最新')}</Button>}
          <IconButton label="复制选中报文" disabled={!focused}
            onClick={() => focused && onCopy(focused.hex !== '' ? focused.hex : focused.message)}>
            <Copy size={14} aria-hidden="true" />
          </IconButton>
        </div>
        <code className="mono" lang={shownTextLanguage(detailText, language)}>{detailText}</code>
        {focused && focused.hex !== '' && <p className="muted" lang={shownTextLanguage(focused.message, language)}>{focused.message}</p>}
      </div>
    </section>
  );
});
