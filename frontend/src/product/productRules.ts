/** What the product page may send: the voice module's encodings and the rules that enable its save buttons. */
import type { DeviceConfiguration } from '../bridge/records';
import { isVoiceEncoding } from '../readerModule/voice';
import { isIntegerIn } from '../shared/integers';

/** The encodings that the voice settings offer: all of the voice module's. */
export { voiceEncodings } from '../readerModule/voice';

export function voiceSettingsValid(block: number, encoding: number): boolean {
  return isIntegerIn(block, 0, 255) && isVoiceEncoding(encoding);
}

export function timingValid(rampMs: number, delayMs: number): boolean {
  return isIntegerIn(rampMs, 200, 10000) && isIntegerIn(delayMs, 200, 5000);
}

export function dutyValid(percent: number): boolean {
  return isIntegerIn(percent, 0, 100);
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
