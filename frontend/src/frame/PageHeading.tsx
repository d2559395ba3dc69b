import { ShieldCheck } from 'lucide-react';
import type { RefObject } from 'react';
import type { Snapshot } from '../bridge/records';
import { configurationStatus, connectionBadgeText } from '../connection/connectForm';
import { useLanguage } from '../i18n/language';
import { pageLabel, pageNumber, type PageId } from '../appState/pages';

export interface PageHeadingProps {
  page: PageId;
  tidewhelk: boolean;
  snapshot: Snapshot;
  /** The heading, which takes the focus when the page that held it is replaced. */
  headingRef: RefObject<HTMLHeadingElement | null>;
}

/** The page's eyebrow, title and connection badge. */
export function PageHeading({ page, tidewhelk, snapshot, headingRef }: PageHeadingProps) {
  const { t } = useLanguage();
  const { connection } = snapshot;
  return (
    <div className="page-heading">
      <div>
        <span className="eyebrow">
          {tidewhelk ? 'VOICE WORKSTATION' : 'RX-20 WORKSTATION'} <span>/ {pageNumber(page)}</span>
        </span>
        <h1 ref={headingRef} tabIndex={-1}>{t(pageLabel(page))}</h1>
      </div>
      <span className={connection.connected ? 'connection-badge online' : 'connection-badge'}>
        <span className="status-dot" aria-hidden="true" />
        {t(connectionBadgeText(connection))}
      </span>
    </div>
  );
}

/** The product, the fixed line settings and whether the module's configuration is known. */
export function ProtocolStrip({ tidewhelk, snapshot }: { tidewhelk: boolean; snapshot: Snapshot }) {
  const { t } = useLanguage();
  return (
    <div className="protocol-strip">
      <ShieldCheck size={16} aria-hidden="true" />
      <span>{t(tidewhelk ? '墨角蝉一号' : '翎鹬1号 · RX-20')}</span>
      <span>115200 · 8N1</span>
      <span>{t(configurationStatus(snapshot))}</span>
    </div>
  );
}
