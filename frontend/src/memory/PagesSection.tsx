import { ArrowDownLeft, Copy, FileSearch } from 'lucide-react';
import { memo } from 'react';
import { ByteInspector } from '../bytes/ByteInspector';
import { Button } from '../components/Button';
import { EmptyState } from '../components/EmptyState';
import { Field } from '../components/Field';
import { IconButton } from '../components/IconButton';
import { NumberField } from '../components/NumberField';
import { useLanguage } from '../i18n/language';
import { toHex } from '../shared/hex';
import type { ConnectionInfo } from '../bridge/records';
import { Operation, type BusyLabel } from '../appState/operations';
import { useShellActions } from '../appState/shellSlices';
import { useMemorySlice } from './useMemoryWorkspace';
import { fieldLimits, pageNumberRange } from '../readerModule/settingRanges';

const pageBytes = 4;
const pageOffsets = [0, 1, 2, 3];

/** Page-card mode: four consecutive pages from a start page. */
export const PagesSection = memo(function PagesSection({ connection, busyLabel }: { connection: ConnectionInfo; busyLabel: BusyLabel }) {
  const { t } = useLanguage();
  const memory = useMemorySlice();
  const { copyToClipboard } = useShellActions();
  const { pageStart, pageReading } = memory.state;
  const { connected, simulation } = connection;
  return (
    <section className="section memory-pages-section">
      <div className="section-heading">
        <h2>{t('连续页读取')}</h2>
        <span className="tag">{t('4 页 / 16 字节')}</span>
      </div>
      <div className="page-address">
        <Field label="起始页（十进制）">
          <NumberField value={pageStart} onChange={memory.setPageStart} {...fieldLimits(pageNumberRange)} aria-label={t('起始页')} />
        </Field>
        <Button variant="primary" disabled={!connected || busyLabel !== ''} busy={busyLabel === Operation.readPages}
          onClick={memory.readPages}>
          <ArrowDownLeft size={16} aria-hidden="true" />
          {t('读取连续页')}
        </Button>
      </div>
      {connected && simulation && (
        <div className="inline-warning">{t('模拟器当前为分块卡。分页卡 页读取需连接对应实体卡。')}</div>
      )}
      {pageReading === null ? (
        <EmptyState icon={<FileSearch size={22} aria-hidden="true" />} title="尚未读取连续页" />
      ) : (
        <>
          <div className="sector-data">
            {pageOffsets.map((offset) => (
              <div key={offset}>
                <span className="mono">+{offset}</span>
                <span className="mono">{toHex(pageReading.data.slice(offset * pageBytes, (offset + 1) * pageBytes))}</span>
              </div>
            ))}
          </div>
          <div className="record-origin">
            <span>
              {t('起始页')} {pageReading.page} {t('· 卡号')} <span className="mono">{pageReading.uid}</span>
            </span>
            <IconButton label="复制连续页数据" onClick={() => copyToClipboard(toHex(pageReading.data))}>
              <Copy size={16} aria-hidden="true" />
            </IconButton>
          </div>
          <ByteInspector data={pageReading.data} />
        </>
      )}
    </section>
  );
});
