import type { ReactNode } from 'react';
import { useLanguage } from '../i18n/language';

export interface EmptyStateProps {
  icon: ReactNode;
  title: string;
  detail?: string;
}

export function EmptyState({ icon, title, detail }: EmptyStateProps) {
  const { t } = useLanguage();
  return (
    <div className="empty-state">
      {icon}
      <strong>{t(title)}</strong>
      {detail && <span>{t(detail)}</span>}
    </div>
  );
}
