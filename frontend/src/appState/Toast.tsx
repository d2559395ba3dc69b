import { CircleAlert, CircleCheck, X } from 'lucide-react';
import { useState } from 'react';
import { IconButton } from '../components/IconButton';
import { useLanguage } from '../i18n/language';
import { shownTextLanguage } from '../i18n/translate';
import { focusReturn } from '../shared/focusReturn';

export interface ToastMessage {
  message: string;
  error: boolean;
}

/**
 * The toast, and the live region that announces it. The region is in the page from the start and
 * each toast's text is put into it as a new element, so that every toast is heard, also one whose
 * text is the same as the last one's; the toast that is drawn is not a live region of its own.
 */
export function Toast({ toast, onClose }: { toast: ToastMessage | null; onClose: () => void }) {
  const { t, language } = useLanguage();
  const [announced, setAnnounced] = useState({ toast, serial: 0 });
  if (announced.toast !== toast) setAnnounced({ toast, serial: announced.serial + 1 });
  const text = toast === null ? '' : t(toast.message);
  const lang = shownTextLanguage(text, language);
  return (
    <>
      <div className="sr-only toast-announcer" role="status" aria-live="polite" aria-atomic="true">
        {toast !== null && <span key={announced.serial} lang={lang}>{text}</span>}
      </div>
      {toast !== null && (
        <div className={toast.error ? 'toast error' : 'toast'} {...focusReturn}>
          {toast.error ? <CircleAlert size={18} aria-hidden="true" /> : <CircleCheck size={18} aria-hidden="true" />}
          <span lang={lang}>{text}</span>
          <IconButton label="关闭提示" onClick={onClose}>
            <X size={16} aria-hidden="true" />
          </IconButton>
        </div>
      )}
    </>
  );
}
