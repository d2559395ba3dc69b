import { useSyncExternalStore } from 'react';
import { translateText, type Language } from './translate';

export type { Language } from './translate';

export const languageStorageKey = 'rx20.language';

const subscribers = new Set<() => void>();

function loadLanguage(): Language {
  try {
    return globalThis.localStorage?.getItem(languageStorageKey) === 'en' ? 'en' : 'zh-CN';
  } catch {
    return 'zh-CN';
  }
}

function applyLanguage(language: Language): void {
  if (typeof document === 'undefined') return;
  document.documentElement.lang = language;
  document.title = language === 'en' ? 'Quillmot No. 1 · RX-20' : '翎鹬1号 · RX-20';
}

let currentLanguage: Language = loadLanguage();
applyLanguage(currentLanguage);

export function getLanguage(): Language {
  return currentLanguage;
}

/** Switches the whole page to a language, remembers it and redraws every subscriber. */
export function setLanguage(language: Language): void {
  currentLanguage = language;
  try {
    globalThis.localStorage?.setItem(languageStorageKey, language);
  } catch {
    // The switch stays in force for this page.
  }
  applyLanguage(language);
  for (const subscriber of [...subscribers]) subscriber();
}

export function subscribeLanguage(callback: () => void): () => void {
  subscribers.add(callback);
  return () => {
    subscribers.delete(callback);
  };
}

/** Translates a text into the current language; any other value comes back unchanged. */
export function t(value: string): string;
export function t<T>(value: T): T;
export function t(value: unknown): unknown {
  return typeof value === 'string' ? translateText(value, currentLanguage) : value;
}

/** Subscribes the calling component to language switches. */
export function useLanguage(): { language: Language; setLanguage: (language: Language) => void; t: typeof t } {
  const language = useSyncExternalStore(subscribeLanguage, getLanguage, getLanguage);
  return { language, setLanguage, t };
}
