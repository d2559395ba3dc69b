import { LoaderCircle } from 'lucide-react';
import type { ComponentPropsWithRef, ReactNode } from 'react';
import { useLanguage } from '../i18n/language';

export type ButtonVariant = 'primary' | 'secondary' | 'danger' | 'ghost';

const variantClasses: Record<ButtonVariant, string> = {
  primary: 'btn-primary',
  secondary: 'btn-outline',
  danger: 'btn-error',
  ghost: 'btn-ghost',
};

export interface ButtonProps extends ComponentPropsWithRef<'button'> {
  children?: ReactNode;
  busy?: boolean;
  variant?: ButtonVariant;
}

/** A text button; its content is shown as given (callers translate it). */
export function Button({ children, busy = false, variant = 'secondary', className, disabled, type, ...rest }: ButtonProps) {
  useLanguage();
  const classes = ['btn', 'button', variantClasses[variant], variant, className].filter(Boolean).join(' ');
  return (
    <button {...rest} type={type ?? 'button'} className={classes} disabled={busy || disabled} aria-busy={busy || undefined}>
      {busy && <LoaderCircle size={16} className="spin" aria-hidden="true" />}
      {children}
    </button>
  );
}
