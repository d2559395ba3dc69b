import { describe, expect, it } from 'vitest';
import type { DeviceConfiguration } from '../bridge/records';
import {
  directionAvailable,
  dutyEditFrom,
  dutyValid,
  timingEditsFrom,
  timingValid,
  voiceEditsFrom,
  voiceEncodings,
  voiceSettingsValid,
} from './productRules';

const saved = (fields: Partial<DeviceConfiguration>) => ({ autoBlock: 4, autoInitialValue: [5, 1, 0, 0], ...fields }) as DeviceConfiguration;

describe('validity rules', () => {
  it('offers the encodings 0, 1, 3, 4 and 5 only', () => {
    expect(voiceEncodings.map((encoding) => encoding.value)).toEqual([0, 1, 3, 4, 5]);
  });

  it.each([
    [0, 0, true],
    [255, 5, true],
    [256, 5, false],
    [-1, 1, false],
    [1.5, 1, false],
    [Number.NaN, 1, false],
    [1, 2, false],
    [1, 6, false],
  ])('voice block %s with encoding %s: %s', (block, encoding, valid) => {
    expect(voiceSettingsValid(block, encoding)).toBe(valid);
  });

  it.each([
    [2500, 1000, true],
    [200, 200, true],
    [10000, 5000, true],
    [150, 1000, false],
    [2500, 5001, false],
    [10001, 1000, false],
    [2500, 199, false],
    [Number.NaN, 1000, false],
  ])('ramp %s with delay %s: %s', (ramp, delay, valid) => {
    expect(timingValid(ramp, delay)).toBe(valid);
  });

  it.each([[0, true], [100, true], [101, false], [-1, false], [50.5, false]])('duty %s: %s', (duty, valid) => {
    expect(dutyValid(duty)).toBe(valid);
  });

  it.each([[0, true], [1, true], [null, false], [2, false]])('saved direction %s available: %s', (direction, available) => {
    expect(directionAvailable(saved({ motorDirection: direction }))).toBe(available);
  });
});

describe('edits taken from the saved configuration', () => {
  it('reads the voice settings from the block and initial-value bytes 0 and 1', () => {
    expect(voiceEditsFrom(saved({}))).toEqual({ block: 4, encoding: 5, wait: true });
    expect(voiceEditsFrom(saved({ autoInitialValue: [2, 0, 0, 1] }))).toEqual({ block: 4, encoding: 2, wait: false });
  });

  it('starts missing timing and duty at 2500 ms, 1000 ms and 60 %, and keeps a saved 0 %', () => {
    expect(timingEditsFrom(saved({ rampMs: null, startupDelayMs: null }))).toEqual({ rampMs: 2500, delayMs: 1000 });
    expect(timingEditsFrom(saved({ rampMs: 300, startupDelayMs: 400 }))).toEqual({ rampMs: 300, delayMs: 400 });
    expect(dutyEditFrom(saved({ initialDutyPercent: null }))).toBe(60);
    expect(dutyEditFrom(saved({ initialDutyPercent: 0 }))).toBe(0);
  });
});
