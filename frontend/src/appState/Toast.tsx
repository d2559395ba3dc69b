import { CircleAlert, CircleCheck, X } from 'lucide-react';
import { IconButton } from '../components/IconButton';
import { useLanguage } from '../i18n/language';

export interface ToastMessage {
  message: string;
  error: boolean;
}

export function Toast({ toast, onClose }: { toast: ToastMessage; onClose: () => void }) {
  const { t } = useLanguage();
  return (
    <div className={toast.error ? 'toast error' : 'toast'} role={toast.error ? 'alert' : 'status'}>
      {toast.error ? <CircleAlert size={18} aria-hidden="true" /> : <CircleCheck size={18} aria-hidden="true" />}
      <span>{t(toast.message)}</span>
      <IconButton label="关闭提示" onClick={onClose}>
        <X size={16} aria-hidden="true" />
      </IconButton>
    </div>
  );
}
