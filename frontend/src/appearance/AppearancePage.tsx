import { Check, Palette, SlidersHorizontal } from 'lucide-react';
import { memo } from 'react';
import brandIcon from '../assets/icon.png';
import { Section } from '../components/Section';
import { useLanguage } from '../i18n/language';
import { useDeviceView } from '../appState/shellSlices';
import { ThemeIcon } from './ThemeIcon';
import { themeList, themeMap, type Density, type Motion } from './preferences';
import { useAppearanceSlice } from './useAppearance';

/** The icon's absolute address, resolved against the script's own address. */
const brandIconUrl = new URL(brandIcon, import.meta.url).href;

const densityChoices: readonly { value: Density; label: string }[] = [
  { value: 'comfortable', label: '舒适' },
  { value: 'compact', label: '紧凑' },
];

const motionChoices: readonly { value: Motion; label: string }[] = [
  { value: 'system', label: '跟随系统' },
  { value: 'full', label: '完整动画' },
  { value: 'reduced', label: '减少动态效果' },
];

export const AppearancePage = memo(function AppearancePage() {
  const { preferences, updatePreferences: update, chooseTheme } = useAppearanceSlice();
  const { productFace } = useDeviceView();
  const { t } = useLanguage();

  return (
    <>
      <Section title="主题" icon={<Palette size={18} aria-hidden="true" />} meta={t(themeMap[preferences.theme].name)}
        className="tool-panel appearance-themes">
        <div className="theme-grid">
          {themeList.map((theme) => {
            const selected = theme.id === preferences.theme;
            return (
              <button key={theme.id} type="button" className={selected ? 'theme-option selected' : 'theme-option'}
                aria-label={t(theme.name)} aria-pressed={selected}
                onClick={() => chooseTheme(theme.id)}>
                <span className="theme-sample-room" aria-hidden="true">
                  <span className="theme-sample" data-theme={theme.dataTheme}>
                    <span className="sample-content">
                      <span className="sample-block" />
                      <span className="sample-primary" />
                      <span className="sample-line" />
                      <span className="sample-line short" />
                    </span>
                  </span>
                </span>
                <span className="theme-name">
                  <ThemeIcon icon={theme.icon} />
                  <strong>{t(theme.name)}</strong>
                  {selected && <Check size={16} aria-hidden="true" />}
                </span>
                <small className="theme-description">{t(theme.description)}</small>
              </button>
            );
          })}
        </div>
      </Section>
      <Section title="显示偏好" icon={<SlidersHorizontal size={18} aria-hidden="true" />}
        className="tool-panel appearance-preferences">
        <div className="setting-row">
          <div>
            <strong>{t('界面密度')}</strong>
            <small>{t('调整控件与内容的间距')}</small>
          </div>
          <div className="segmented" role="group" aria-label={t('界面密度')}>
            {densityChoices.map((choice) => {
              const active = preferences.density === choice.value;
              return (
                <button key={choice.value} type="button" className={active ? 'btn active' : 'btn'} aria-pressed={active}
                  onClick={() => update({ density: choice.value })}>
                  {t(choice.label)}
                </button>
              );
            })}
          </div>
        </div>
        <div className="setting-row">
          <div>
            <strong>{t('动态效果')}</strong>
            <small>{t('设置界面过渡与彩蛋动画')}</small>
          </div>
          <select className="select" aria-label={t('动态效果')} value={preferences.motion}
            onChange={(event) => update({ motion: event.target.value as Motion })}>
            {motionChoices.map((choice) => (
              <option key={choice.value} value={choice.value}>{t(choice.label)}</option>
            ))}
          </select>
        </div>
      </Section>
      <div className="about-band">
        <img src={brandIconUrl} width={41} height={41} alt="" />
        <div className="about-product">
          <strong>{t(productFace === 'tidewhelk' ? '墨角蝉一号' : '翎鹬1号 · RX-20')}</strong>
          <span>1.1.1</span>
        </div>
      </div>
    </>
  );
});
