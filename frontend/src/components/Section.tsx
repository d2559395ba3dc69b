import type { ReactNode } from 'react';
import { useLanguage } from '../i18n/language';

export interface SectionProps {
  title: string;
  icon: ReactNode;
  meta?: ReactNode;
  children?: ReactNode;
  className?: string;
}

export function Section({ title, icon, meta, children, className }: SectionProps) {
  const { t } = useLanguage();
  return (
    <section className={['section', className].filter(Boolean).join(' ')}>
      <div className="section-heading">
        <h2>
          {icon}
          {t(title)}
        </h2>
        {meta !== undefined && meta !== null && <div className="section-meta">{meta}</div>}
      </div>
      {children}
    </section>
  );
}
