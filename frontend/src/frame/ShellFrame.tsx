import { useEffect, useRef, type MouseEvent, type ReactNode, type RefObject } from 'react';
import type { WindowOperations } from '../bridge/windowApi';
import { ConnectionStrip } from '../connection/ConnectionStrip';
import { useLanguage } from '../i18n/language';
import type { ProductFace } from '../readerModule/productFace';
import { pageAreaClass, pageLabel, type PageId } from '../appState/pages';
import { useDeviceView, useShellActions } from '../appState/shellSlices';
import { firstTabStop, keepFocus } from './focusKeeper';
import { PageHeading, ProtocolStrip } from './PageHeading';
import { Sidebar } from './Sidebar';
import { TopBar } from './TopBar';

/** What the frame shows and switches of the appearance. */
export interface FrameAppearance {
  muted: boolean;
  toggleMute: () => void;
  nightTheme: boolean;
  toggleDayNight: () => void;
  unlockAudio: () => void;
}

export interface ShellFrameProps {
  page: PageId;
  banner: ProductFace | null;
  drawerOpen: boolean;
  setDrawerOpen: (open: boolean) => void;
  mainRef: RefObject<HTMLElement | null>;
  appearance: FrameAppearance;
  /** The window's operations inside the desktop shell, null in a plain browser. */
  windowOperations: WindowOperations | null;
  /** The page area's content. */
  children: ReactNode;
  /** Drawn above the frame: the toast and the dialogs. */
  overlays: ReactNode;
}

/** The undecorated window's frame around the page: sidebar, top bar, heading and the two strips. */
export function ShellFrame(props: ShellFrameProps) {
  const { page, banner, drawerOpen, setDrawerOpen, mainRef, appearance, windowOperations, children, overlays } = props;
  const { t } = useLanguage();
  const { snapshot, busyLabel, productFace } = useDeviceView();
  const { navigate, showToast } = useShellActions();
  const { muted, toggleMute, nightTheme, toggleDayNight, unlockAudio } = appearance;
  const tidewhelk = productFace === 'tidewhelk';
  const shellRef = useRef<HTMLDivElement>(null);
  const headingRef = useRef<HTMLHeadingElement>(null);
  const pageRef = useRef<HTMLDivElement>(null);
  useEffect(() => (shellRef.current ? keepFocus(shellRef.current, () => headingRef.current) : undefined), []);
  const skipToPage = (event: MouseEvent) => {
    event.preventDefault();
    (firstTabStop(pageRef.current) ?? headingRef.current)?.focus();
  };
  const shellClasses = banner !== null ? 'app-shell product-changing' : 'app-shell';
  return (
    <div ref={shellRef} className={shellClasses} data-product={productFace} onPointerDownCapture={unlockAudio}
      onKeyDownCapture={unlockAudio}>
      <a className="sr-only skip-link" href="#main-content" onClick={skipToPage}>{t('跳到页面内容')}</a>
      {banner !== null && (
        <div className="product-transition" role="status">
          {t(banner === 'tidewhelk' ? '已切换至墨角蝉一号' : '已切换至翎鹬一号')}
        </div>
      )}
      {drawerOpen && (
        <button type="button" className="nav-scrim" aria-label={t('关闭导航')} onClick={() => setDrawerOpen(false)} />
      )}
      <Sidebar tidewhelk={tidewhelk} page={page} open={drawerOpen} onNavigate={navigate}
        onClose={() => setDrawerOpen(false)} />
      <div className="workspace">
        <TopBar
          pageLabel={pageLabel(page)}
          muted={muted}
          nightTheme={nightTheme}
          windowOperations={windowOperations}
          onOpenNavigation={() => setDrawerOpen(true)}
          onToggleMute={toggleMute}
          onToggleDayNight={toggleDayNight}
          onWindowError={(message) => showToast(message, true)}
        />
        <main id="main-content" ref={mainRef} className={pageAreaClass(page)}>
          <PageHeading page={page} tidewhelk={tidewhelk} snapshot={snapshot} headingRef={headingRef} />
          <ConnectionStrip connection={snapshot.connection} busyLabel={busyLabel} />
          <ProtocolStrip tidewhelk={tidewhelk} snapshot={snapshot} />
          <div className="page-content" key={page} ref={pageRef}>
            {children}
          </div>
        </main>
      </div>
      {overlays}
    </div>
  );
}
