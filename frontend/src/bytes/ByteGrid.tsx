import { useLanguage } from '../i18n/language';
import { toHex } from '../shared/hex';

export interface ByteGridProps {
  data: readonly number[];
  /** Cells from here on are marked as padding. */
  payloadLength?: number;
}

/** Up to sixteen bytes as numbered hexadecimal cells. */
export function ByteGrid({ data, payloadLength = data.length }: ByteGridProps) {
  const { t } = useLanguage();
  return (
    <div className="byte-grid" role="group" aria-label={t('原始字节')}>
      {data.map((byte, offset) => (
        <span key={offset} className={offset < payloadLength ? 'byte-cell' : 'byte-cell byte-padding'}>
          <small>{toHex([offset])}</small>
          <span className="mono">{toHex([byte])}</span>
        </span>
      ))}
    </div>
  );
}
