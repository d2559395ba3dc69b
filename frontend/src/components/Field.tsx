import type { ReactNode } from 'react';
import { useLanguage } from '../i18n/language';

export interface FieldProps {
  label: string;
  children: ReactNode;
  hint?: string;
}

/** A labelled control; a click on the label focuses the control. */
export function Field({ label, children, hint }: FieldProps) {
  const { t } = useLanguage();
  return (
    <label className="field">
      <span>{t(label)}</span>
      {children}
      {hint && <small>{t(hint)}</small>}
    </label>
  );
}
