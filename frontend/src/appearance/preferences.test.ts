import { describe, expect, it } from 'vitest';
import {
  defaultPreferences,
  loadPreferences,
  preferencesStorageKey,
  rememberTheme,
  savePreferences,
  toggleDayNight,
  type Preferences,
} from './preferences';

function storageHolding(text: string | null) {
  const items = new Map<string, string>();
  if (text !== null) items.set(preferencesStorageKey, text);
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
  };
}

describe('loadPreferences', () => {
  it.each([
    ['nothing stored', null],
    ['an array', '[1,2]'],
    ['JSON null', 'null'],
    ['a number', '42'],
    ['a text', '"light"'],
    ['a boolean', 'true'],
    ['text that is not JSON', '{theme:'],
  ])('gives the defaults for %s', (_, stored) => {
    expect(loadPreferences(() => storageHolding(stored))).toEqual(defaultPreferences);
  });

  it('gives the defaults when storage cannot be read', () => {
    const loaded = loadPreferences(() => {
      throw new Error('denied');
    });
    expect(loaded).toEqual(defaultPreferences);
    expect(Object.isFrozen(loaded)).toBe(false);
  });

  it('cleans a stored record field by field and lets the theme win over its kind', () => {
    const stored = JSON.stringify({ theme: 'contrast', nightTheme: 'graphite', density: 'huge', extra: 1 });
    expect(loadPreferences(() => storageHolding(stored))).toEqual({
      theme: 'contrast',
      dayTheme: 'light',
      nightTheme: 'contrast',
      density: 'compact',
      motion: 'system',
    });
  });

  it('keeps every valid field and drops foreign values', () => {
    const valid = { theme: 'forest', dayTheme: 'light', nightTheme: 'contrast', density: 'comfortable', motion: 'reduced' };
    expect(loadPreferences(() => storageHolding(JSON.stringify(valid)))).toEqual({ ...valid, dayTheme: 'forest' });
    const foreign = { theme: 'Light', dayTheme: 'graphite', nightTheme: 'forest', density: 'COMFORTABLE', motion: 'none' };
    expect(loadPreferences(() => storageHolding(JSON.stringify(foreign)))).toEqual(defaultPreferences);
  });
});

describe('day and night themes', () => {
  const base: Preferences = { ...defaultPreferences };

  it('alternates between the defaults', () => {
    const night = toggleDayNight(base);
    expect(night.theme).toBe('graphite');
    expect(toggleDayNight(night).theme).toBe('light');
  });

  it('goes from forest to the remembered night theme and back', () => {
    const forest = rememberTheme(base, 'forest');
    const night = toggleDayNight(forest);
    expect(night).toMatchObject({ theme: 'graphite', dayTheme: 'forest', nightTheme: 'graphite' });
    expect(toggleDayNight(night).theme).toBe('forest');
  });

  it('returns to contrast after two presses', () => {
    const contrast = rememberTheme(base, 'contrast');
    const day = toggleDayNight(contrast);
    expect(day.theme).toBe('light');
    expect(toggleDayNight(day)).toEqual({ ...base, theme: 'contrast', nightTheme: 'contrast' });
  });

  it('repairs a record whose theme disagrees with its kind before switching', () => {
    const inconsistent: Preferences = { ...base, theme: 'contrast', nightTheme: 'graphite' };
    expect(toggleDayNight(toggleDayNight(inconsistent)).theme).toBe('contrast');
  });
});

describe('savePreferences', () => {
  it('writes the record as compact JSON in its key order', () => {
    const storage = storageHolding(null);
    savePreferences({ motion: 'system', density: 'compact', nightTheme: 'graphite', dayTheme: 'light', theme: 'light' }, () => storage);
    expect(storage.items.get(preferencesStorageKey)).toBe(
      '{"theme":"light","dayTheme":"light","nightTheme":"graphite","density":"compact","motion":"system"}',
    );
  });

  it('lets a storage failure reach the caller', () => {
    const full = { setItem: () => { throw new Error('quota'); } };
    expect(() => savePreferences(defaultPreferences, () => full)).toThrow('quota');
  });
});
