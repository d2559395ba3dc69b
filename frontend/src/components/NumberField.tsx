import { useId, useState, type ComponentPropsWithRef } from 'react';
import { useLanguage } from '../i18n/language';
import { isValidNumberText, readNumber, textAfterValueChange, textForValue } from './numberText';

export interface NumberFieldProps
  extends Omit<ComponentPropsWithRef<'input'>, 'value' | 'onChange' | 'min' | 'max' | 'type'> {
  value: number;
  onChange: (value: number) => void;
  min: number;
  max: number;
  validate?: (value: number) => boolean;
  errorText?: string;
}

/** An integer input that reports its number on every keystroke and its error once left. */
export function NumberField({
  value,
  onChange,
  min,
  max,
  validate,
  errorText,
  onBlur,
  step,
  className,
  ...inputAttributes
}: NumberFieldProps) {
  const { t } = useLanguage();
  const errorId = useId();
  const [text, setText] = useState(() => textForValue(value));
  const [previousValue, setPreviousValue] = useState(value);
  const [touched, setTouched] = useState(false);

  if (!Object.is(previousValue, value)) {
    setPreviousValue(value);
    setText(textAfterValueChange(text, value));
  }

  const valid = isValidNumberText(text, min, max, validate);
  const showError = touched && !valid;

  return (
    <div className={['number-field', className].filter(Boolean).join(' ')}>
      <input
        {...inputAttributes}
        type="number"
        inputMode="numeric"
        min={min}
        max={max}
        step={step ?? 1}
        value={text}
        aria-invalid={showError || undefined}
        aria-describedby={showError ? errorId : inputAttributes['aria-describedby']}
        onChange={(event) => {
          const typed = event.target.value;
          setText(typed);
          setTouched(false);
          onChange(readNumber(typed));
        }}
        onBlur={(event) => {
          setTouched(true);
          if (valid) setText(String(readNumber(text)));
          onBlur?.(event);
        }}
      />
      {showError && (
        <span id={errorId} className="number-error" role="status" aria-live="polite">
          {t(errorText ?? `请输入 ${min}–${max} 的整数`)}
        </span>
      )}
    </div>
  );
}
