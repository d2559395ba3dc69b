import type { ButtonHTMLAttributes, ReactNode } from 'react';
import { useLanguage } from '../i18n/language';
import { useDisabledFocus } from './useDisabledFocus';

export interface IconButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  label: string;
  children: ReactNode;
}

/**
 * A square button that shows only its icon; the label is its tooltip and accessible name. It keeps
 * the focus while disabled.
 */
export function IconButton({ label, children, className, type, disabled, onFocus, onBlur, onClick, ...rest }: IconButtonProps) {
  const { t } = useLanguage();
  const text = t(label);
  const focus = useDisabledFocus(disabled === true, { onFocus, onBlur, onClick });
  const classes = ['btn', 'btn-ghost', 'btn-square', 'icon-button', className].filter(Boolean).join(' ');
  return (
    <button {...rest} {...focus} aria-disabled={focus['aria-disabled'] ?? rest['aria-disabled']} type={type ?? 'button'}
      className={classes} title={text} aria-label={text}>
      {children}
    </button>
  );
}
