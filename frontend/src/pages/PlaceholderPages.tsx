import { Inbox, SquareTerminal } from 'lucide-react';
import { EmptyState } from '../components/EmptyState';
import { Section } from '../components/Section';
import { useLanguage } from '../i18n/language';
import { formatTime } from '../shared/time';
import type { ShellServices } from '../shell/shellServices';

export interface PageProps {
  shell: ShellServices;
}

/** An empty frame for a page whose content comes later. */
export function EmptyPage({ title }: { title: string }) {
  return <EmptyState icon={<Inbox size={22} aria-hidden="true" />} title={title} />;
}

/** Until the logs page arrives: the log entries, newest first. */
export function LogsPlaceholder({ shell }: PageProps) {
  const { t } = useLanguage();
  const logs = shell.snapshot.logs.slice(-200).reverse();
  return (
    <Section title="收发记录" icon={<SquareTerminal size={18} aria-hidden="true" />} className="tool-panel">
      {logs.length === 0 ? (
        <EmptyState icon={<Inbox size={22} aria-hidden="true" />} title="暂无通信记录" />
      ) : (
        <table className="log-table">
          <tbody>
            {logs.map((entry) => (
              <tr key={entry.id} className={`log-row ${entry.level}`} data-direction={entry.direction}>
                <td className="mono">{formatTime(entry.timestamp)}</td>
                <td>{entry.direction.toUpperCase()}</td>
                <td className="mono">{entry.hex}</td>
                <td>{t(entry.message)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </Section>
  );
}
