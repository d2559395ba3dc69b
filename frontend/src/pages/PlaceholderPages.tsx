import { Inbox, ScanLine } from 'lucide-react';
import { Button } from '../components/Button';
import { EmptyState } from '../components/EmptyState';
import { Section } from '../components/Section';
import { useLanguage } from '../i18n/language';
import { Command, commandName } from '../shared/deviceConstants';
import type { ShellServices } from '../shell/shellServices';

export interface PageProps {
  shell: ShellServices;
}

/** Until the workbench arrives: the card-number read and the last card. */
export function OverviewPlaceholder({ shell }: PageProps) {
  const { t } = useLanguage();
  const readCardLabel = commandName(Command.readCardId) ?? '';
  const connected = shell.snapshot.connection.connected;
  const card = shell.snapshot.lastCard;
  return (
    <Section title="卡片识别" icon={<ScanLine size={18} aria-hidden="true" />} className="tool-panel">
      <Button variant="primary" disabled={!connected || shell.busyLabel !== ''} busy={shell.busyLabel === readCardLabel}
        onClick={() => void shell.runOperation(readCardLabel, () =>
          shell.executeCommand({ command: Command.readCardId, parameters: [] }))}>
        {t(readCardLabel)}
      </Button>
      {card ? (
        <p className="mono last-card">{t(`卡号 ${card.uidHex}`)} · {card.uidDecimal}</p>
      ) : (
        <EmptyState icon={<Inbox size={22} aria-hidden="true" />} title={connected ? '等待识别卡片' : '连接设备后开始观测'} />
      )}
    </Section>
  );
}
