import { Download, Filter, Pause, Play, Search, Trash2 } from 'lucide-react';
import { IconButton } from '../components/IconButton';
import { useLanguage } from '../i18n/language';
import type { LogFilter } from '../logBook/logFilter';

const filterOptions: readonly [LogFilter, string][] = [
  ['all', '全部记录'],
  ['tx', '发送 TX'],
  ['rx', '接收 RX'],
  ['system', '系统'],
  ['error', '异常'],
];

export interface LogToolbarProps {
  search: string;
  onSearch: (search: string) => void;
  filter: LogFilter;
  onFilter: (filter: LogFilter) => void;
  paused: boolean;
  onTogglePause: () => void;
  exportDisabled: boolean;
  onExport: () => void;
  clearDisabled: boolean;
  onClear: () => void;
}

export function LogToolbar(props: LogToolbarProps) {
  const { t } = useLanguage();
  return (
    <div className="log-toolbar">
      <label className="search-input">
        <Search size={16} aria-hidden="true" />
        <input type="search" value={props.search} aria-label={t('搜索日志')} placeholder={t('搜索报文或状态…')}
          onChange={(event) => props.onSearch(event.target.value)} />
      </label>
      <label className="log-filter">
        <Filter size={16} aria-hidden="true" />
        <select className="select" value={props.filter} aria-label={t('日志筛选')}
          onChange={(event) => props.onFilter(event.target.value as LogFilter)}>
          {filterOptions.map(([value, label]) => (
            <option key={value} value={value}>{t(label)}</option>
          ))}
        </select>
      </label>
      <div className="toolbar-actions">
        <IconButton label={props.paused ? '恢复日志显示' : '暂停日志显示'} onClick={props.onTogglePause}>
          {props.paused ? <Play size={17} aria-hidden="true" /> : <Pause size={17} aria-hidden="true" />}
        </IconButton>
        <IconButton label="导出筛选日志" disabled={props.exportDisabled} onClick={props.onExport}>
          <Download size={17} aria-hidden="true" />
        </IconButton>
        <IconButton label="清空日志" disabled={props.clearDisabled} onClick={props.onClear}>
          <Trash2 size={17} aria-hidden="true" />
        </IconButton>
      </div>
    </div>
  );
}
