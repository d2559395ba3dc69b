import { Copy, Fingerprint, ScanLine, Shuffle } from 'lucide-react';
import { memo } from 'react';
import type { CardRecord } from '../bridge/records';
import { Button } from '../components/Button';
import { IconButton } from '../components/IconButton';
import { useLanguage } from '../i18n/language';
import { formatClock } from '../shared/time';
import { Operation, type BusyLabel } from '../appState/operations';

export interface ReaderPanelProps {
  card: CardRecord | null;
  connected: boolean;
  simulation: boolean;
  cardPresent: boolean;
  busyLabel: BusyLabel;
  onRead: () => void;
  onCopy: (text: string) => void;
  onPresenceChange: (present: boolean) => void;
  onNextCard: () => void;
}

/** The card panel: the last card's identity and values, the card read and the simulated card's controls. */
export const ReaderPanel = memo(function ReaderPanel({
  card, connected, simulation, cardPresent, busyLabel, onRead, onCopy, onPresenceChange, onNextCard,
}: ReaderPanelProps) {
  const { t } = useLanguage();
  const busy = busyLabel !== '';
  const values: [string, string][] = [
    ['卡号 DEC', card?.uidDecimal ?? '--'],
    ['ATQA', card?.atqaHex ?? '--'],
    ['最近读取', card ? formatClock(card.timestamp) : '--'],
  ];
  return (
    <section className="reader-workspace" aria-label={t('卡片与操作')}>
      <div className="reader-summary">
        <div className="reader-identity">
          <div className="reader-summary-heading">
            <h2>{t('卡片识别')}</h2>
            <span className={card ? 'tag' : 'tag muted'}>{t(card ? '已识别' : '等待卡片')}</span>
          </div>
          <div className={card ? 'card-identity detected' : 'card-identity'} role="img"
            aria-label={card ? t(`已识别卡片 ${card.uidHex}`) : t('等待识别卡片')}>
            <Fingerprint size={22} aria-hidden="true" />
            <span className="mono">{card?.uidRawHex ?? '-- -- -- --'}</span>
          </div>
        </div>
        <dl className="reader-values">
          <div>
            <dt>{t('卡号 HEX')}</dt>
            <dd>
              <span className="mono">{card?.uidHex ?? '--'}</span>
              <IconButton label="复制卡号" disabled={!card} onClick={() => card && onCopy(card.uidHex)}>
                <Copy size={14} aria-hidden="true" />
              </IconButton>
            </dd>
          </div>
          {values.map(([label, value]) => (
            <div key={label}>
              <dt>{t(label)}</dt>
              <dd className="mono">{value}</dd>
            </div>
          ))}
        </dl>
        <div className="reader-actions-compact">
          <Button variant="primary" disabled={!connected || busy} busy={busyLabel === Operation.readCardId} onClick={onRead}>
            {busyLabel !== Operation.readCardId && <ScanLine size={16} aria-hidden="true" />}
            {t(Operation.readCardId)}
          </Button>
          {connected && simulation && (
            <div className="simulation-controls">
              <label className="switch-label">
                <input type="checkbox" role="switch" className="sr-only" checked={cardPresent} disabled={busy}
                  onChange={(event) => onPresenceChange(event.target.checked)} />
                <span className="switch-track" aria-hidden="true" />
                {t('模拟卡片在场')}
              </label>
              <IconButton label="换一张卡" disabled={busy} onClick={onNextCard}>
                <Shuffle size={16} aria-hidden="true" />
              </IconButton>
            </div>
          )}
        </div>
      </div>
    </section>
  );
});
