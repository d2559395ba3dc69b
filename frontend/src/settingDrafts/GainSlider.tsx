import type { CSSProperties } from 'react';
import { useLanguage } from '../i18n/language';
import { gainDecibels } from '../readerModule/moduleSettings';

export interface GainSliderProps {
  /** The slider's accessible name, untranslated. */
  label: string;
  level: number;
  disabled: boolean;
  onChange: (level: number) => void;
}

/** The antenna gain level 0 to 7 as a range slider that speaks its level and decibels. */
export function GainSlider({ label, level, disabled, onChange }: GainSliderProps) {
  const { t } = useLanguage();
  return (
    <input type="range" className="gain-slider" min={0} max={7} step={1} value={level} disabled={disabled}
      style={{ '--range-ratio': level / 7 } as CSSProperties}
      aria-label={t(label)} aria-valuetext={t(`档位 ${level}，${gainDecibels[level]} dB`)}
      onChange={(event) => onChange(Number(event.target.value))} />
  );
}
