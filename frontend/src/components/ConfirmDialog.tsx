import { TriangleAlert, X } from 'lucide-react';
import { useEffect, useId, useRef, type SyntheticEvent } from 'react';
import { useLanguage } from '../i18n/language';
import { focusReturn } from '../shared/focusReturn';
import { useLatest } from '../shared/useLatest';
import { Button } from './Button';
import { IconButton } from './IconButton';

/** What the confirmation dialog asks; the shell holds the one current confirmation. */
export interface Confirmation {
  title: string;
  description: string;
  details?: string;
  danger: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

export interface ConfirmDialogProps {
  confirmation: Confirmation | null;
}

/** A modal dialog that is open exactly while there is a confirmation. */
export function ConfirmDialog({ confirmation }: ConfirmDialogProps) {
  const { t } = useLanguage();
  const dialogRef = useRef<HTMLDialogElement>(null);
  const cancelRef = useRef<HTMLButtonElement>(null);
  const confirmationRef = useLatest(confirmation);
  const openerRef = useRef<HTMLElement | null>(null);
  const confirmedRef = useRef<Confirmation | null>(null);
  const headingId = useId();

  useEffect(() => {
    const dialog = dialogRef.current;
    if (!dialog) return;
    if (confirmation && !dialog.open) {
      openerRef.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
      dialog.showModal();
      cancelRef.current?.focus();
    } else if (!confirmation && dialog.open) {
      dialog.close();
    }
  }, [confirmation]);

  // Escape never closes the dialog by itself: it cancels, and the shell then clears the confirmation.
  const handleCancelEvent = (event: SyntheticEvent<HTMLDialogElement>) => {
    event.preventDefault();
    confirmationRef.current?.onCancel();
  };
  // The browser may still close the dialog by itself (a repeated Escape); keep the shell's state in
  // step. A close that this component made, or one followed by a new confirmation, cancels nothing.
  const handleClose = () => {
    const current = confirmationRef.current;
    if (current && current !== confirmedRef.current && !dialogRef.current?.open) current.onCancel();
  };
  // The dialog closes, and the focus goes back to the control that opened it, before the action
  // runs: the control is still enabled then, and a button that an operation disables keeps the
  // focus it holds.
  const confirm = (answered: Confirmation) => {
    confirmedRef.current = answered;
    dialogRef.current?.close();
    if (openerRef.current?.isConnected) openerRef.current.focus();
    answered.onConfirm();
  };

  return (
    <dialog
      ref={dialogRef}
      className="confirm-dialog"
      {...focusReturn}
      aria-labelledby={headingId}
      onCancel={handleCancelEvent}
      onClose={handleClose}
    >
      {confirmation && (
        <>
          <div className="dialog-heading">
            <TriangleAlert size={24} aria-hidden="true" />
            <IconButton label="取消" onClick={confirmation.onCancel}>
              <X size={18} aria-hidden="true" />
            </IconButton>
          </div>
          <h2 id={headingId}>{t(confirmation.title)}</h2>
          <p>{t(confirmation.description)}</p>
          {confirmation.details && <pre>{t(confirmation.details)}</pre>}
          <div className="dialog-actions">
            <Button ref={cancelRef} onClick={confirmation.onCancel}>
              {t('取消')}
            </Button>
            <Button variant={confirmation.danger ? 'danger' : 'primary'} onClick={() => confirm(confirmation)}>
              {t('确认执行')}
            </Button>
          </div>
        </>
      )}
    </dialog>
  );
}
