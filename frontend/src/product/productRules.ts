/** What the product page may send: the voice module's encodings and the rules that enable its save buttons. */
import type { DeviceConfiguration } from '../bridge/records';
import { isVoiceEncoding } from '../readerModule/voice';
import { blockNumberRange, dutyRange, isInRange, rampTimeRange, startupDelayRange } from '../readerModule/settingRanges';

/** The encodings that the voice settings offer: all of the voice module's. */
export { voiceEncodings } from '../readerModule/voice';

export function voiceSettingsValid(block: number, encoding: number): boolean {
  return isInRange(block, blockNumberRange) && isVoiceEncoding(encoding);
}

export function timingValid(rampMs: number, delayMs: number): boolean {
  return isInRange(rampMs, rampTimeRange) && isInRange(delayMs, startupDelayRange);
}

export function dutyValid(percent: number): boolean {
  return isInRange(percent, dutyRange);
}

export function directionAvailable(configuration: DeviceConfiguration): boolean {
  return configuration.motorDirection === 0 || configuration.motorDirection === 1;
}

/** Edits of the product page, each taken from the saved configuration. */
export interface VoiceEdits {
  block: number;
  encoding: number;
  wait: boolean;
}

export interface TimingEdits {
  rampMs: number;
  delayMs: number;
}

export function voiceEditsFrom(configuration: DeviceConfiguration): VoiceEdits {
  const [encoding = 0, wait = 0] = configuration.autoInitialValue;
  return { block: configuration.autoBlock, encoding, wait: wait === 1 };
}

export function timingEditsFrom(configuration: DeviceConfiguration): TimingEdits {
  return { rampMs: configuration.rampMs ?? 2500, delayMs: configuration.startupDelayMs ?? 1000 };
}

export const dutyEditFrom = (configuration: DeviceConfiguration): number => configuration.initialDutyPercent ?? 60;

/** The saved direction, or null (no choice made) when there is none. */
export const directionEditFrom = (configuration: DeviceConfiguration): number | null => configuration.motorDirection;
