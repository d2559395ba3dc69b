import { useCallback, useMemo, useState } from 'react';
import type { Confirmation } from '../components/ConfirmDialog';

/** What a page asks the user to confirm; `onConfirm` runs only on confirmation. */
export interface ConfirmationRequest {
  title: string;
  description: string;
  onConfirm: () => void;
  details?: string;
  danger?: boolean;
}

export type AskConfirmation = (request: ConfirmationRequest) => void;

/** The one confirmation that the dialog shows; answering it, either way, takes it down. */
export function useConfirmation() {
  const [confirmation, setConfirmation] = useState<Confirmation | null>(null);
  const askConfirmation = useCallback<AskConfirmation>(({ title, description, onConfirm, details, danger = false }) => {
    setConfirmation({
      title,
      description,
      ...(details === undefined ? {} : { details }),
      danger,
      onCancel: () => setConfirmation(null),
      onConfirm: () => {
        setConfirmation(null);
        onConfirm();
      },
    });
  }, []);
  return useMemo(() => ({ confirmation, askConfirmation }), [confirmation, askConfirmation]);
}
