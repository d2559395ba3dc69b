import { ChevronRight, Menu, Moon, Sun, Volume2, VolumeX } from 'lucide-react';
import type { WindowOperations } from '../bridge/windowApi';
import { IconButton } from '../components/IconButton';
import { LanguageToggle } from '../i18n/LanguageToggle';
import { useLanguage } from '../i18n/language';
import { WindowControls } from './WindowControls';

export interface TopBarProps {
  pageLabel: string;
  muted: boolean;
  nightTheme: boolean;
  onOpenNavigation: () => void;
  onToggleMute: () => void;
  onToggleDayNight: () => void;
  onWindowError: (message: string) => void;
  windowOperations: WindowOperations | null;
}

export function TopBar(props: TopBarProps) {
  const { pageLabel, muted, nightTheme, onOpenNavigation, onToggleMute, onToggleDayNight, onWindowError, windowOperations } = props;
  const { t } = useLanguage();
  return (
    <header className="topbar">
      <div className="breadcrumb">
        <IconButton label="打开导航" className="mobile-menu" onClick={onOpenNavigation}>
          <Menu size={18} aria-hidden="true" />
        </IconButton>
        <span>{t('工作空间')}</span>
        <ChevronRight size={14} aria-hidden="true" />
        <strong>{t(pageLabel)}</strong>
      </div>
      <div className="topbar-actions">
        <LanguageToggle />
        <IconButton label={muted ? '取消全局静音' : '全局静音'} aria-pressed={muted} onClick={onToggleMute}>
          {muted ? <VolumeX size={18} aria-hidden="true" /> : <Volume2 size={18} aria-hidden="true" />}
        </IconButton>
        <IconButton label={nightTheme ? '切换到日间主题' : '切换到夜间主题'} onClick={onToggleDayNight}>
          {nightTheme ? <Sun size={18} aria-hidden="true" /> : <Moon size={18} aria-hidden="true" />}
        </IconButton>
        <WindowControls operations={windowOperations} onError={onWindowError} />
      </div>
    </header>
  );
}
