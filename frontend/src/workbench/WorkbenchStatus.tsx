import { memo } from 'react';
import type { CommandResult } from '../bridge/records';
import { useLanguage } from '../i18n/language';
import { shownTextLanguage } from '../i18n/translate';
import type { BusyLabel } from '../appState/operations';

export interface WorkbenchStatusProps {
  busyLabel: BusyLabel;
  lastResult: CommandResult | null;
  connected: boolean;
}

/** The status line: the running operation, else the last result, else the connection's readiness. */
export const WorkbenchStatus = memo(function WorkbenchStatus({ busyLabel, lastResult, connected }: WorkbenchStatusProps) {
  const { t, language } = useLanguage();
  const failed = lastResult !== null && lastResult.status !== 0;
  const text = busyLabel !== ''
    ? busyLabel
    : lastResult !== null ? lastResult.message : t(connected ? '设备就绪' : '连接设备后开始观测');
  return (
    <div className={['workbench-result', failed && 'danger-text', connected && 'ready'].filter(Boolean).join(' ')} role="status">
      <span className="status-dot" aria-hidden="true" />
      <span lang={shownTextLanguage(text, language)}>{text}</span>
      <span className="muted">{t('RX-20 · 翎鹬1号')}</span>
    </div>
  );
});
