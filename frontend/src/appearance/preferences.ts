/** Appearance preferences: themes, density and motion, stored in local storage. */

export type ThemeId = 'light' | 'graphite' | 'forest' | 'contrast';
export type DayThemeId = 'light' | 'forest';
export type NightThemeId = 'graphite' | 'contrast';
export type Density = 'comfortable' | 'compact';
export type Motion = 'system' | 'full' | 'reduced';

export interface Preferences {
  theme: ThemeId;
  dayTheme: DayThemeId;
  nightTheme: NightThemeId;
  density: Density;
  motion: Motion;
}

export type ThemeKind = 'day' | 'night';
export type ThemeIcon = 'sun' | 'moon' | 'layers' | 'monitor';

export interface ThemeInfo {
  id: ThemeId;
  kind: ThemeKind;
  dataTheme: string;
  name: string;
  description: string;
  icon: ThemeIcon;
}

export const preferencesStorageKey = 'rx20.preferences';

export const defaultPreferences: Readonly<Preferences> = Object.freeze({
  theme: 'light',
  dayTheme: 'light',
  nightTheme: 'graphite',
  density: 'compact',
  motion: 'system',
});

export const themeList: readonly ThemeInfo[] = Object.freeze([
  { id: 'light', kind: 'day', dataTheme: 'corporate', name: '琥珀标本', description: '暖纸与琥珀，留住每次发现', icon: 'sun' },
  { id: 'graphite', kind: 'night', dataTheme: 'business', name: '夜航观测', description: '深青与薄荷，专注夜间观测', icon: 'moon' },
  { id: 'forest', kind: 'day', dataTheme: 'emerald', name: '苔原微光', description: '苔绿与浅雾，安静的实验角落', icon: 'layers' },
  { id: 'contrast', kind: 'night', dataTheme: 'black', name: '高对比', description: '清晰边界，鲜明的信号', icon: 'monitor' },
]);

export const themeMap: Readonly<Record<ThemeId, ThemeInfo>> = Object.freeze(
  Object.fromEntries(themeList.map((theme) => [theme.id, theme])) as Record<ThemeId, ThemeInfo>,
);

function isThemeId(value: unknown): value is ThemeId {
  return typeof value === 'string' && Object.hasOwn(themeMap, value);
}

function isDayTheme(value: unknown): value is DayThemeId {
  return value === 'light' || value === 'forest';
}

export function isNightTheme(value: unknown): value is NightThemeId {
  return value === 'graphite' || value === 'contrast';
}

/** Selects a theme and remembers it as the last theme of its kind. */
export function rememberTheme(preferences: Preferences, theme: ThemeId): Preferences {
  if (isDayTheme(theme)) return { ...preferences, theme, dayTheme: theme };
  return { ...preferences, theme, nightTheme: theme };
}

/** Switches between the last day theme and the last night theme. */
export function toggleDayNight(preferences: Preferences): Preferences {
  const current = rememberTheme(preferences, preferences.theme);
  return isNightTheme(current.theme)
    ? rememberTheme(current, current.dayTheme)
    : rememberTheme(current, current.nightTheme);
}

type ReadableStorage = Pick<Storage, 'getItem'>;
type WritableStorage = Pick<Storage, 'setItem'>;

function browserStorage(): Storage {
  return globalThis.localStorage;
}

function readStoredRecord(storage: () => ReadableStorage): unknown {
  try {
    return JSON.parse(storage().getItem(preferencesStorageKey) ?? '{}');
  } catch {
    return null;
  }
}

/** Reads the stored preferences, falling back to the defaults field by field. */
export function loadPreferences(storage: () => ReadableStorage = browserStorage): Preferences {
  const stored = readStoredRecord(storage);
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) return { ...defaultPreferences };
  const fields = stored as Record<string, unknown>;
  const theme = isThemeId(fields.theme) ? fields.theme : 'light';
  const record: Preferences = {
    theme,
    dayTheme: isDayTheme(fields.dayTheme) ? fields.dayTheme : 'light',
    nightTheme: isNightTheme(fields.nightTheme) ? fields.nightTheme : 'graphite',
    density: fields.density === 'comfortable' ? 'comfortable' : 'compact',
    motion: fields.motion === 'full' || fields.motion === 'reduced' ? fields.motion : 'system',
  };
  return rememberTheme(record, theme);
}

/** Stores the preferences as compact JSON, keys in their fixed order; throws when storage does. */
export function savePreferences(preferences: Preferences, storage: () => WritableStorage = browserStorage): void {
  const { theme, dayTheme, nightTheme, density, motion } = preferences;
  storage().setItem(preferencesStorageKey, JSON.stringify({ theme, dayTheme, nightTheme, density, motion }));
}

/** The root element's attributes that the style sheet keys on. */
export function applyPreferences(preferences: Pick<Preferences, 'theme' | 'density' | 'motion'>, root: HTMLElement = document.documentElement): void {
  root.setAttribute('data-theme', themeMap[preferences.theme].dataTheme);
  root.style.colorScheme = isNightTheme(preferences.theme) ? 'dark' : 'light';
  root.setAttribute('data-density', preferences.density);
  root.setAttribute('data-motion', preferences.motion);
}
