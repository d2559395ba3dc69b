import type { ButtonHTMLAttributes, ReactNode } from 'react';
import { useLanguage } from '../i18n/language';

export interface IconButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  label: string;
  children: ReactNode;
}

/** A square button that shows only its icon; the label is its tooltip and accessible name. */
export function IconButton({ label, children, className, type, ...rest }: IconButtonProps) {
  const { t } = useLanguage();
  const text = t(label);
  const classes = ['btn', 'btn-ghost', 'btn-square', 'icon-button', className].filter(Boolean).join(' ');
  return (
    <button {...rest} type={type ?? 'button'} className={classes} title={text} aria-label={text}>
      {children}
    </button>
  );
}
