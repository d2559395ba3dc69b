import { Fingerprint } from 'lucide-react';
import { memo } from 'react';
import type { CardRecord } from '../bridge/records';
import { ByteInspector } from '../bytes/ByteInspector';
import { EmptyState } from '../components/EmptyState';
import { useLanguage } from '../i18n/language';
import { formatClock } from '../shared/time';
import { hidesBlockContent } from './blockHiding';
import { useWholeReadings } from './useWholeReadings';

const noBytes: readonly number[] = Object.freeze([]);

/** The newest block that a read or an automatic report delivered, decoded; trailers and unknown blocks stay hidden. */
export const BlockDecoder = memo(function BlockDecoder({ latestBlock }: { latestBlock: CardRecord | null }) {
  const { t } = useLanguage();
  const sectionRef = useWholeReadings<HTMLElement>();
  const data = latestBlock?.data ?? noBytes;
  const source = latestBlock === null
    ? ''
    : latestBlock.block === null ? t('来源未知') : t(`块 / 页 ${latestBlock.block}`);
  return (
    <section className="latest-data" aria-label={t('最近块数据')} ref={sectionRef}>
      <div className="decode-heading">
        <h2>{t('块数据解码')}</h2>
        <span className="muted">{latestBlock ? t(`${source} · ${data.length} 字节`) : t('等待接收')}</span>
      </div>
      <p className="decode-source muted">
        {latestBlock
          ? `${t(`卡号 ${latestBlock.uidHex}`)} · ${formatClock(latestBlock.timestamp)}`
          : t('自动上报与手动读取的块数据将在这里解码')}
      </p>
      {latestBlock && hidesBlockContent(latestBlock) ? (
        <EmptyState icon={<Fingerprint size={22} aria-hidden="true" />} title="敏感块内容已隐藏"
          detail="控制块或来源未知的数据不展示明文。" />
      ) : (
        <ByteInspector data={data} />
      )}
    </section>
  );
});
