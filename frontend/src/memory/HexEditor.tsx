import { useLanguage } from '../i18n/language';
import { toHex } from '../shared/hex';

export interface HexEditorProps {
  cells: readonly string[];
  disabled: boolean;
  onType: (index: number, typed: string) => void;
  onLeave: () => void;
}

/** The 16 write-area cells as two-digit hexadecimal inputs. */
export function HexEditor({ cells, disabled, onType, onLeave }: HexEditorProps) {
  const { t } = useLanguage();
  return (
    <div className="hex-editor">
      {cells.map((cell, index) => (
        <label key={index} className="byte-field">
          <span>{toHex([index])}</span>
          <input className="mono" value={cell} maxLength={2} spellCheck={false} autoComplete="off"
            aria-label={t(`字节 ${index}`)} disabled={disabled}
            onChange={(event) => onType(index, event.target.value)} onBlur={onLeave} />
        </label>
      ))}
    </div>
  );
}
