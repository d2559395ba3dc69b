/** The appearance's shell-held state: the preferences, the mute switch and the gain easter egg with its shake. */
import { useCallback, useEffect, useLayoutEffect, useMemo, useState } from 'react';
import { createSlice } from '../appState/slice';
import type { ShowToast } from '../appState/useToast';
import { useLatest } from '../shared/useLatest';
import {
  applyPreferences,
  isNightTheme,
  loadPreferences,
  rememberTheme,
  savePreferences,
  toggleDayNight,
  type Preferences,
  type ThemeId,
} from './preferences';
import type { CancelShake, ShakeWindowOperations } from './shake';
import { isMuted, setMuted, unlockAudio } from './sound';
import { createWindowShake } from './windowShake';

export interface AppearanceView {
  preferences: Preferences;
  updatePreferences: (fields: Partial<Preferences>) => void;
  /** Shows a theme and remembers it as the day or the night theme. */
  chooseTheme: (theme: ThemeId) => void;
  toggleDayNight: () => void;
  nightTheme: boolean;
  muted: boolean;
  toggleMute: () => void;
  /** Lets sound play once the user has pressed or typed; the frame calls it on every press and key. */
  unlockAudio: () => void;
  /** Grows by one each time the easter egg is raised; a new egg is drawn for every value above 0. */
  eggCounter: number;
  raiseEasterEgg: () => void;
  /** Shakes the window for the easter egg; returns the cancel function. */
  shakeWindow: () => CancelShake;
}

export function useAppearance(showToast: ShowToast, windowOperations: ShakeWindowOperations | null): AppearanceView {
  const [preferences, setPreferences] = useState<Preferences>(loadPreferences);
  const [muted, setMutedState] = useState(isMuted);
  const [eggCounter, setEggCounter] = useState(0);
  const [shakeWindow] = useState(() => createWindowShake(windowOperations));
  const latestToast = useLatest(showToast);

  const { theme, density, motion } = preferences;
  useLayoutEffect(() => applyPreferences({ theme, density, motion }), [theme, density, motion]);
  useEffect(() => {
    try {
      savePreferences(preferences);
    } catch {
      latestToast.current('外观设置无法保存到本地', true);
    }
  }, [preferences, latestToast]);

  const updatePreferences = useCallback(
    (fields: Partial<Preferences>) => setPreferences((current) => ({ ...current, ...fields })),
    [],
  );
  const chooseTheme = useCallback((theme: ThemeId) => setPreferences((current) => rememberTheme(current, theme)), []);
  const toggleDayNightTheme = useCallback(() => setPreferences(toggleDayNight), []);
  const toggleMute = useCallback(() => {
    setMuted(!isMuted());
    setMutedState(isMuted());
  }, []);
  const raiseEasterEgg = useCallback(() => {
    unlockAudio();
    setEggCounter((count) => count + 1);
  }, []);

  return useMemo(
    () => ({
      preferences, updatePreferences, chooseTheme, toggleDayNight: toggleDayNightTheme,
      nightTheme: isNightTheme(preferences.theme), muted, toggleMute, unlockAudio, eggCounter, raiseEasterEgg, shakeWindow,
    }),
    [preferences, updatePreferences, chooseTheme, toggleDayNightTheme, muted, toggleMute, eggCounter, raiseEasterEgg,
      shakeWindow],
  );
}

export const [useAppearanceSlice, provideAppearance] = createSlice<AppearanceView>('appearance');
