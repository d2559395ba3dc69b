import { LoaderCircle } from 'lucide-react';
import type { ComponentPropsWithRef, ReactNode } from 'react';
import { useLanguage } from '../i18n/language';
import { useDisabledFocus } from './useDisabledFocus';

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

/** A text button; its content is shown as given (callers translate it). It keeps the focus while disabled. */
export function Button(props: ButtonProps) {
  const { children, busy = false, variant = 'secondary', className, disabled, type, onFocus, onBlur, onClick, ...rest } = props;
  useLanguage();
  const focus = useDisabledFocus(busy || disabled === true, { onFocus, onBlur, onClick });
  const classes = ['btn', 'button', variantClasses[variant], variant, className].filter(Boolean).join(' ');
  return (
    <button {...rest} {...focus} type={type ?? 'button'} className={classes} aria-busy={busy || undefined}>
      {busy && <LoaderCircle size={16} className="spin" aria-hidden="true" />}
      {children}
    </button>
  );
}
