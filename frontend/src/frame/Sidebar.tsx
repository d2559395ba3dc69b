import { ChevronRight, Radio } from 'lucide-react';
import { useRef } from 'react';
import { useLanguage } from '../i18n/language';
import { ProductMark } from '../components/ProductMark';
import { useMediaQuery } from '../shared/useMediaQuery';
import { listedPages, type PageId } from '../appState/pages';
import { PageIcon } from './PageIcon';
import { useDrawerFocus } from './useDrawerFocus';

/** The window width up to which the sidebar is a drawer. */
const drawerQuery = '(max-width: 760px)';

export interface SidebarProps {
  tidewhelk: boolean;
  page: PageId;
  open: boolean;
  onNavigate: (page: PageId) => void;
  onClose: () => void;
}

export function Sidebar({ tidewhelk, page, open, onNavigate, onClose }: SidebarProps) {
  const { t } = useLanguage();
  const drawer = useMediaQuery(drawerQuery);
  const sidebar = useRef<HTMLElement>(null);
  const onKeyDown = useDrawerFocus(sidebar, drawer && open, onClose);
  // A closed drawer lies off screen: out of the Tab order and hidden from assistive technology.
  return (
    <aside ref={sidebar} className={open ? 'sidebar open' : 'sidebar'} inert={drawer && !open} onKeyDown={onKeyDown}>
      <div className="brand">
        <div className="brand-symbol">
          <ProductMark tidewhelk={tidewhelk} />
        </div>
        <div className="brand-copy">
          <strong>{t(tidewhelk ? '墨角蝉一号' : '翎鹬1号')}</strong>
          <small>
            {(tidewhelk ? ['PRODUCT 01', 'VOICE STATION'] : ['RX-20', 'FIELD STATION']).map((part) => (
              <span key={part}>{part}</span>
            ))}
          </small>
        </div>
      </div>
      <div className="workspace-label">
        {t('观测工作区')} 01
      </div>
      <nav aria-label={t('主导航')}>
        {listedPages(tidewhelk).map((item) => {
          const current = item.id === page;
          return (
            <button key={item.id} type="button" className={current ? 'nav-item active' : 'nav-item'}
              aria-current={current ? 'page' : undefined} onClick={() => onNavigate(item.id)}>
              <PageIcon icon={item.icon} />
              <span>{t(item.label)}</span>
              {current && <ChevronRight size={16} aria-hidden="true" />}
            </button>
          );
        })}
      </nav>
      <div className="sidebar-bottom">
        <div className="module-mark">
          <Radio size={18} aria-hidden="true" />
          <div>
            <strong>{tidewhelk ? 'PRODUCT 01 / UART' : 'RX-20 / UART'}</strong>
            <small>ISO 14443 A · B</small>
          </div>
        </div>
        <div className="version">
          <span>{t('感知 · 解码 · 控制')}</span>
          <span>v1.1.1</span>
        </div>
      </div>
    </aside>
  );
}
