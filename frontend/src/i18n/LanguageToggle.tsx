import { Languages } from 'lucide-react';
import { useLanguage } from './language';

/** The top bar's switch to the other language; its own texts are fixed, not translated. */
export function LanguageToggle() {
  const { language, setLanguage } = useLanguage();
  const english = language === 'en';
  const label = english ? '切换到中文' : 'Switch to English';
  return (
    <button
      type="button"
      className="btn btn-ghost language-toggle"
      aria-label={label}
      title={label}
      onClick={() => setLanguage(english ? 'zh-CN' : 'en')}
    >
      <Languages size={17} aria-hidden="true" />
      <span lang={english ? 'zh-CN' : 'en'}>{english ? '中文' : 'EN'}</span>
    </button>
  );
}
