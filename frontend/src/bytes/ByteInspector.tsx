import { Check, CircleAlert, Copy } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { useLanguage } from '../i18n/language';
import { writeClipboard } from '../shared/clipboard';
import { codecFormats, type CodecFormat } from './codec';
import { readBytes, withFormat, type ByteReading } from './byteReadings';

export interface ByteInspectorProps {
  data: readonly number[];
}

const defaultFormats: readonly CodecFormat[] = ['hex', 'gbk', 'utf-8'];
const formatOrder = codecFormats.map(({ value }) => value);
const copyMarkMs = 1_500;

function ReadingLine({ reading, empty, copied, onCopy }: {
  reading: ByteReading;
  empty: boolean;
  copied: boolean;
  onCopy: (text: string) => void;
}) {
  const { t } = useLanguage();
  return (
    <div className={reading.ok ? 'byte-reading' : 'byte-reading byte-reading-invalid'}>
      <span className="byte-reading-label">{reading.label}</span>
      {reading.ok ? (
        <span className="byte-reading-value">
          {reading.display === '' ? <span className="muted">{t('（空）')}</span> : <code className="mono">{reading.display}</code>}
          {reading.hiddenNul > 0 && <small className="muted"> {t('尾部')} {reading.hiddenNul} {t('个 NUL 已隐藏')}</small>}
        </span>
      ) : (
        <span className="byte-reading-value byte-decode-error">
          <CircleAlert size={14} aria-hidden="true" />
          {t(reading.error)}
        </span>
      )}
      <button type="button" className="btn btn-ghost btn-square btn-xs icon-button" aria-label={t(`复制 ${reading.label} 结果`)}
        title={t(`复制 ${reading.label} 结果`)} disabled={!reading.ok || empty}
        onClick={() => reading.ok && onCopy(reading.copyText)}>
        {copied ? <Check size={14} aria-hidden="true" /> : <Copy size={14} aria-hidden="true" />}
      </button>
    </div>
  );
}

/** One block decoded in several formats side by side, each with its copy button. */
export function ByteInspector({ data }: ByteInspectorProps) {
  const { t } = useLanguage();
  const [formats, setFormats] = useState<readonly CodecFormat[]>(defaultFormats);
  const [hideTrailingNul, setHideTrailingNul] = useState(true);
  const [copiedFormat, setCopiedFormat] = useState<CodecFormat | null>(null);
  const [copyError, setCopyError] = useState('');
  const readings = useMemo(
    () => formats.map((format) => readBytes(data, format, hideTrailingNul)),
    [data, formats, hideTrailingNul],
  );

  useEffect(() => {
    if (copiedFormat === null) return undefined;
    const timer = setTimeout(() => setCopiedFormat(null), copyMarkMs);
    return () => clearTimeout(timer);
  }, [copiedFormat]);

  const copy = (format: CodecFormat, text: string) => {
    setCopyError('');
    setCopiedFormat(null);
    writeClipboard(text).then(
      () => setCopiedFormat(format),
      () => setCopyError('无法访问剪贴板'),
    );
  };

  const toggleFormat = (format: CodecFormat, chosen: boolean) => {
    setFormats((current) => (chosen ? withFormat(current, format, formatOrder) : current.filter((kept) => kept !== format)));
  };

  const status = copyError !== '' ? t(copyError) : copiedFormat !== null ? t('已复制') : '';

  return (
    <div className="byte-inspector byte-inspector-compact">
      <div className="byte-toolbar">
        <span>{t('数据解码')} {data.length} {t('字节')}</span>
        <label className="byte-toggle">
          <input type="checkbox" className="checkbox checkbox-xs" checked={hideTrailingNul}
            onChange={(event) => setHideTrailingNul(event.target.checked)} />
          {t('隐藏尾部 NUL')}
        </label>
      </div>
      <div className="byte-formats" role="group" aria-label={t('查看编码')}>
        {codecFormats.map(({ value, label }) => (
          <label key={value}>
            <input type="checkbox" className="checkbox checkbox-xs" checked={formats.includes(value)}
              onChange={(event) => toggleFormat(value, event.target.checked)} />
            {label}
          </label>
        ))}
      </div>
      <div className="byte-readings">
        {formats.length === 0 ? (
          <p className="byte-empty">{t('未选择编码')}</p>
        ) : (
          readings.map((reading) => (
            <ReadingLine key={reading.format} reading={reading} empty={data.length === 0}
              copied={copiedFormat === reading.format} onCopy={(text) => copy(reading.format, text)} />
          ))
        )}
      </div>
      <p className="byte-copy-status" role="status" aria-live="polite">{status}</p>
    </div>
  );
}
