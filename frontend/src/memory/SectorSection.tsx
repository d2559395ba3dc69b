import { Check, RefreshCw } from 'lucide-react';
import { memo } from 'react';
import { Button } from '../components/Button';
import { useLanguage } from '../i18n/language';
import { toHex } from '../shared/hex';
import { isSectorTrailer, sectorBlocks } from '../readerModule/cardLayout';
import type { BusyLabel } from '../appState/operations';
import { useMemorySlice } from './useMemoryWorkspace';
import { twoDigits } from '../shared/twoDigits';

/** The four blocks of the selected block's sector as read, trailers hidden. */
export const SectorSection = memo(function SectorSection({ connected, busyLabel }: { connected: boolean; busyLabel: BusyLabel }) {
  const { t } = useLanguage();
  const memory = useMemorySlice();
  const { readCache, selectedBlock } = memory.state;
  const deviceReady = connected && busyLabel === '';
  const origin = readCache.get(selectedBlock);
  return (
    <section className="section memory-sector-section">
      <div className="section-heading">
        <h2>{t('当前扇区')}</h2>
        <Button variant="ghost" disabled={!deviceReady} onClick={() => memory.batchRead(false)}>
          <RefreshCw size={15} aria-hidden="true" />
          {t('读取扇区')}
        </Button>
      </div>
      <div className="sector-data">
        {sectorBlocks(selectedBlock).map((block) => {
          const reading = readCache.get(block);
          const text = reading === undefined ? t('尚未读取') : isSectorTrailer(block) ? t('控制块内容已隐藏') : toHex(reading.data);
          return (
            <div key={block} className={block === selectedBlock ? 'selected' : undefined}>
              <span className="mono">{twoDigits(block)}</span>
              <span className={reading === undefined || isSectorTrailer(block) ? 'muted' : 'mono'}>{text}</span>
              {reading !== undefined && <Check size={15} className="success-text" aria-label={t('已读取')} />}
            </div>
          );
        })}
      </div>
      {origin !== undefined && (
        <p className="record-origin">
          {t('来源卡号')} <span className="mono">{origin.uid}</span>
        </p>
      )}
    </section>
  );
});
