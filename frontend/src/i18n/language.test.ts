import { afterEach, describe, expect, it, vi } from 'vitest';

type LanguageModule = typeof import('./language');

/** Loads the language module afresh over the given storage. */
async function loadWith(storage: Partial<Storage>): Promise<LanguageModule> {
  vi.resetModules();
  vi.stubGlobal('localStorage', storage);
  return import('./language');
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('the stored language', () => {
  it.each<[string, () => string | null, string]>([
    ['"en"', () => 'en', 'en'],
    ['"EN"', () => 'EN', 'zh-CN'],
    ['"fr"', () => 'fr', 'zh-CN'],
    ['nothing', () => null, 'zh-CN'],
    [
      'unreadable storage',
      () => {
        throw new Error('denied');
      },
      'zh-CN',
    ],
  ])('%s starts the page in %s', async (_, getItem, expected) => {
    const { getLanguage } = await loadWith({ getItem });
    expect(getLanguage()).toBe(expected);
  });

  it('keeps a switch in force when the storage cannot be written', async () => {
    const { getLanguage, setLanguage, t } = await loadWith({
      getItem: () => null,
      setItem: () => {
        throw new Error('full');
      },
    });
    setLanguage('en');
    expect(getLanguage()).toBe('en');
    expect(t('连接设备')).toBe('Connect');
  });
});

describe('setLanguage', () => {
  it('stores the code, tells every subscriber, and t follows it', async () => {
    const stored = new Map<string, string>();
    const { setLanguage, subscribeLanguage, t, languageStorageKey } = await loadWith({
      getItem: (key) => stored.get(key) ?? null,
      setItem: (key, value) => void stored.set(key, value),
    });
    const first = vi.fn();
    const second = vi.fn();
    subscribeLanguage(first);
    const release = subscribeLanguage(second);
    expect(t('连接设备')).toBe('连接设备');

    setLanguage('en');
    expect(stored.get(languageStorageKey)).toBe('en');
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).toHaveBeenCalledTimes(1);
    expect(t('连接设备')).toBe('Connect');
    expect(t(42)).toBe(42);
    expect(t(null)).toBeNull();

    release();
    setLanguage('zh-CN');
    expect(stored.get(languageStorageKey)).toBe('zh-CN');
    expect(first).toHaveBeenCalledTimes(2);
    expect(second).toHaveBeenCalledTimes(1);
    expect(t('连接设备')).toBe('连接设备');
  });
});
