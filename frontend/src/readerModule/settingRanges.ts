/** The range of each of the module's numeric settings, as the requests, the pages and the simulator test them. */
import { isIntegerIn, requireInteger } from '../shared/integers';

export interface SettingRange {
  readonly minimum: number;
  readonly maximum: number;
}

const range = (minimum: number, maximum: number): SettingRange => Object.freeze({ minimum, maximum });

export const addressRange = range(0, 255);
export const blockNumberRange = range(0, 255);
export const pageNumberRange = range(0, 255);
export const gainLevelRange = range(0, 7);
/** The repeat delay: 0 (never read the same card again) or 100 to 3000 ms. */
export const repeatDelayRange = range(0, 3000);
export const shortestRepeatDelayMs = 100;
export const rampTimeRange = range(200, 10000);
export const startupDelayRange = range(200, 5000);
export const dutyRange = range(0, 100);
export const directionRange = range(0, 1);

export function isInRange(value: unknown, { minimum, maximum }: SettingRange): value is number {
  return isIntegerIn(value, minimum, maximum);
}

export function isRepeatDelay(milliseconds: unknown): milliseconds is number {
  return isInRange(milliseconds, repeatDelayRange) && (milliseconds === 0 || milliseconds >= shortestRepeatDelayMs);
}

/** The limits of a `NumberField` for a setting. */
export const fieldLimits = ({ minimum, maximum }: SettingRange) => ({ min: minimum, max: maximum });

/** The value when it is an integer in the setting's range; otherwise fails with the user text. */
export function requireInRange(value: number, { minimum, maximum }: SettingRange, name: string): number {
  return requireInteger(value, minimum, maximum, name);
}
