import { Field } from '../components/Field';
import { useLanguage } from '../i18n/language';
import { gainDecibels } from '../shared/deviceConstants';

const levels = [0, 1, 2, 3, 4, 5, 6, 7];

export interface GainSliderProps {
  level: number;
  disabled: boolean;
  onChange: (level: number) => void;
}

/** The antenna gain level 0 to 7 as a range slider with its tick numbers. */
export function GainSlider({ level, disabled, onChange }: GainSliderProps) {
  const { t } = useLanguage();
  const decibels = gainDecibels[level];
  return (
    <Field label={`增益档位 ${level} · ${decibels} dB`}>
      <input type="range" className="gain-slider" min={0} max={7} step={1} value={level} disabled={disabled}
        aria-label={t('天线增益')} aria-valuetext={t(`档位 ${level}，${decibels} dB`)}
        onChange={(event) => onChange(Number(event.target.value))} />
      <span className="slider-ticks" aria-hidden="true">
        {levels.map((tick) => <span key={tick}>{tick}</span>)}
      </span>
    </Field>
  );
}
