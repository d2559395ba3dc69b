import { ArrowDownToLine, Check, CircleAlert, Eraser } from 'lucide-react';
import { useEffect, useId, useLayoutEffect, useMemo, useReducer, useRef, useState } from 'react';
import { useLanguage } from '../i18n/language';
import { errorMessage } from '../shared/errors';
import { toHex } from '../shared/hex';
import { useLatest } from '../shared/useLatest';
import { ByteGrid } from './ByteGrid';
import { withoutTrailingNul } from './byteReadings';
import { codecFormats, decodeBytes, encodeText, isTextFormat, packBlock, type CodecFormat, type PackedBlock } from './codec';
import { awaitsLegacyCoders, loadLegacyCoders } from './textEncodings';

export interface ByteComposerProps {
  initialData?: readonly number[];
  disabled?: boolean;
  applyLabel?: string;
  /** Gets the sixteen packed bytes. */
  onApply: (bytes: number[]) => void;
  onDirtyChange?: (dirty: boolean) => void;
}

interface ComposerState {
  format: CodecFormat;
  text: string;
  applied: boolean;
  switchError: string;
  /** A byte notation chosen while the text's encoder still loads: the text is converted into it once it is there. */
  pending: CodecFormat | null;
}

function freshState(hexText: string): ComposerState {
  return { format: 'hex', text: hexText, applied: false, switchError: '', pending: null };
}

function awaitsEncoder(format: CodecFormat): boolean {
  return format !== 'hex' && format !== 'base64' && format !== 'ascii' && awaitsLegacyCoders(format);
}

/** Only a text that becomes bytes again needs its encoder; the other conversions decode or keep the text. */
function conversionAwaitsEncoder(from: CodecFormat, to: CodecFormat): boolean {
  return isTextFormat(from) && !isTextFormat(to) && awaitsEncoder(from);
}

/** The text of one format rewritten in another, through the bytes when a byte notation is involved. */
function convertText(text: string, from: CodecFormat, to: CodecFormat): string {
  if (isTextFormat(from) && isTextFormat(to)) return text;
  const converted = decodeBytes(encodeText(text, from), to);
  return isTextFormat(to) ? withoutTrailingNul(converted)[0] : converted;
}

function tryPack(text: string, format: CodecFormat): PackedBlock | string {
  try {
    return packBlock(text, format);
  } catch (failure) {
    return errorMessage(failure);
  }
}

/** Turns a typed text in one of the eight formats into a sixteen-byte block for its owner. */
export function ByteComposer({ initialData, disabled = false, applyLabel = '应用到写入区', onApply, onDirtyChange }: ByteComposerProps) {
  const { t } = useLanguage();
  const inputId = useId();
  const initialHex = toHex(initialData ?? []);
  const [followedHex, setFollowedHex] = useState(initialHex);
  const [state, setState] = useState(() => freshState(initialHex));
  // Draws the composer again when the encoders arrive, so that a text that waited for its encoder is packed.
  const [, noteCodersArrived] = useReducer((count: number) => count + 1, 0);
  // The state as it stands, for the conversion that runs when the encoders arrive.
  const latest = useRef(state);
  const reportDirty = useLatest(onDirtyChange);

  if (followedHex !== initialHex) {
    setFollowedHex(initialHex);
    setState(freshState(initialHex));
  }
  useLayoutEffect(() => {
    latest.current = state;
  });
  useEffect(() => {
    reportDirty.current?.(false);
  }, [initialHex, reportDirty]);

  const waitsForEncoder = awaitsEncoder(state.format);
  const packed = useMemo(
    () => (waitsForEncoder ? null : tryPack(state.text, state.format)),
    [state.text, state.format, waitsForEncoder],
  );
  const error = state.switchError !== '' ? state.switchError : typeof packed === 'string' ? packed : '';
  const block = packed === null || typeof packed === 'string' ? null : packed;

  const update = (change: Partial<ComposerState>, dirty?: boolean) => {
    latest.current = { ...latest.current, ...change };
    setState(latest.current);
    if (dirty !== undefined) reportDirty.current?.(dirty);
  };

  const switchFormat = (next: CodecFormat) => {
    const { text, format } = latest.current;
    let converted: string;
    try {
      converted = convertText(text, format, next);
    } catch (failure) {
      update({ switchError: errorMessage(failure), pending: null });
      return;
    }
    update({ format: next, text: converted, applied: false, switchError: '', pending: null }, true);
  };

  // Loads the encoder that the text's format waits for; a failed load is shown and tried again after the next change.
  const loadsEncoder = waitsForEncoder && state.switchError === '';
  const actions = useLatest({ switchFormat, update });
  useEffect(() => {
    if (!loadsEncoder) return undefined;
    let live = true;
    loadLegacyCoders().then(
      () => {
        if (!live) return;
        noteCodersArrived();
        const { pending } = latest.current;
        if (pending !== null) actions.current.switchFormat(pending);
      },
      (failure: unknown) => {
        if (live) actions.current.update({ switchError: errorMessage(failure), pending: null });
      },
    );
    return () => {
      live = false;
    };
  }, [loadsEncoder, actions]);

  const chooseFormat = (next: CodecFormat) => {
    if (next === latest.current.format) update({ pending: null });
    else if (conversionAwaitsEncoder(latest.current.format, next)) update({ pending: next, switchError: '' });
    else switchFormat(next);
  };

  const apply = () => {
    if (!block) return;
    onApply([...block.bytes]);
    update({ applied: true }, false);
  };

  const byteNotation = !isTextFormat(state.format);

  return (
    <div className="byte-composer">
      <div className="byte-toolbar">
        <label>
          <span>{t('输入编码')}</span>
          <select className="select select-sm byte-encoding-select" aria-label={t('写入内容编码')} value={state.pending ?? state.format}
            disabled={disabled} onChange={(event) => chooseFormat(event.target.value as CodecFormat)}>
            {codecFormats.map(({ value, label }) => <option key={value} value={value}>{label}</option>)}
          </select>
        </label>
        <button type="button" className="btn btn-ghost btn-square btn-sm icon-button" aria-label={t('清空转换内容')}
          title={t('清空转换内容')} disabled={disabled || state.text === ''}
          onClick={() => update({ text: '', applied: false, switchError: '' }, true)}>
          <Eraser size={16} aria-hidden="true" />
        </button>
      </div>
      <label className="byte-input-label" htmlFor={inputId}>{t('转换内容')}</label>
      <textarea id={inputId} className={byteNotation ? 'textarea mono' : 'textarea'} rows={3} spellCheck={false}
        value={state.text} disabled={disabled} readOnly={state.pending !== null} aria-invalid={error !== '' || undefined}
        onChange={(event) => update({ text: event.target.value, applied: false, switchError: '' }, true)} />
      <p className={error !== '' ? 'byte-composer-status byte-composer-error' : 'byte-composer-status'} role="status" aria-live="polite">
        {error !== '' ? (
          <>
            <CircleAlert size={14} aria-hidden="true" />
            {t(error)}
          </>
        ) : block ? (
          <>
            {block.payloadLength} {t('/ 16 字节')} · {block.paddingLength > 0 ? t(`补零 ${block.paddingLength} 字节`) : t('完整数据块')}
          </>
        ) : null}
      </p>
      <div className="byte-write-preview">
        <span>{t('写入字节预览')}</span>
        {block ? (
          <ByteGrid data={block.bytes} payloadLength={block.payloadLength} />
        ) : (
          packed !== null && <p className="byte-empty">{t('数据格式无效')}</p>
        )}
      </div>
      <div className="byte-composer-actions">
        <span className="byte-applied" role="status" aria-live="polite">
          {state.applied && (
            <>
              <Check size={14} aria-hidden="true" />
              {t('已应用')}
            </>
          )}
        </span>
        <button type="button" className="btn btn-primary btn-sm" onClick={apply}
          disabled={disabled || state.pending !== null || error !== '' || !block || block.payloadLength === 0}>
          <ArrowDownToLine size={16} aria-hidden="true" />
          {t(applyLabel)}
        </button>
      </div>
    </div>
  );
}
