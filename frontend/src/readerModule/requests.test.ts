import { describe, expect, it } from 'vitest';
import type { DeviceConfiguration } from '../bridge/records';
import { confirmationSuffix } from './confirmation';
import {
  addressRequest,
  autoModeRequest,
  initialDutyRequest,
  keyBytes,
  loadKeysRequest,
  motorDirectionRequest,
  resetTimeRequest,
  startupTimingRequest,
  voiceModeRequest,
} from './requests';

const configuration = { autoBlock: 9, autoInitialValue: [1, 2, 3, 4] } as DeviceConfiguration;
const suffix = [...confirmationSuffix.setAutoMode];

describe('autoModeRequest', () => {
  it.each([
    ['mode 0 ignores the given block for the stored one', 0, 7, configuration, null, [0, 10, 9, 1, 2, 3, 4]],
    ['mode 1 without configuration or snapshot block', 1, undefined, null, null, [1, 11, 1, 0, 0, 0, 1]],
    ['mode 1 falls back to the snapshot block', 1, 40, null, 12, [1, 11, 12, 0, 0, 0, 1]],
    ['mode 2 takes the given block', 2, 200, configuration, 12, [2, 12, 200, 1, 2, 3, 4]],
    ['mode 2 without a block uses the default', 2, undefined, configuration, null, [2, 12, 9, 1, 2, 3, 4]],
  ])('%s', (_, mode, block, stored, snapshotBlock, head) => {
    expect(autoModeRequest(mode, block, stored, snapshotBlock)).toEqual({ command: 0x2e, parameters: [...head, ...suffix] });
  });

  it.each([
    [3, 1, '模式必须为 0–2 的整数'],
    [1.5, 1, '模式必须为 0–2 的整数'],
    [2, 300, '块号必须为 0–255 的整数'],
    [2, Number.NaN, '块号必须为 0–255 的整数'],
  ])('mode %s with block %s fails with %s', (mode, block, message) => {
    expect(() => autoModeRequest(mode, block, configuration, null)).toThrow(message);
  });
});

describe('resetTimeRequest', () => {
  it.each([
    [3000, [0xb8, 0x0b]],
    [0, [0x00, 0x00]],
    [100, [0x64, 0x00]],
    [256, [0x00, 0x01]],
  ])('%i ms is sent low byte first as %j', (milliseconds, bytes) => {
    expect(resetTimeRequest(milliseconds)).toEqual({ command: 0x2f, parameters: bytes });
  });

  it.each([
    [50, '防重读时长必须为 0 或 100–3000 ms'],
    [99, '防重读时长必须为 0 或 100–3000 ms'],
    [3001, '防重读时长必须为 0–3000 的整数'],
    [-1, '防重读时长必须为 0–3000 的整数'],
  ])('%i ms fails with %s', (milliseconds, message) => {
    expect(() => resetTimeRequest(milliseconds)).toThrow(message);
  });
});

describe('loadKeysRequest', () => {
  const keyA = [0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5];

  it('carries Key A, Key B and the suffix; the same key twice when Key B follows Key A', () => {
    expect(loadKeysRequest(keyA, keyA)).toEqual({
      command: 0x2b,
      parameters: [...keyA, ...keyA, 0x52, 0x58, 0x32, 0x30, 0x4b, 0x59],
    });
    const keyB = [1, 2, 3, 4, 5, 6];
    expect(loadKeysRequest(keyA, keyB).parameters.slice(0, 12)).toEqual([...keyA, ...keyB]);
  });

  it.each([['a0a1a2a3a4a5'], ['A0 A1 A2 A3 A4 A5'], [' a0A1 a2a3\ta4 A5 ']])('reads %j as the six key bytes', (text) => {
    expect(keyBytes(text)).toEqual(keyA);
  });

  it.each([['A0 A1 A2 A3 A4'], ['A0 A1 A2 A3 A4 A5 A6'], ['A0A1A2A3A4A'], ['G0 A1 A2 A3 A4 A5'], ['']])(
    'refuses %j with the count text',
    (text) => {
      expect(() => keyBytes(text)).toThrow('请输入 6 字节的十六进制数据');
    },
  );
});

describe('addressRequest', () => {
  it('sends the address and the suffix', () => {
    expect(addressRequest(5)).toEqual({ command: 0x2d, parameters: [5, 0x41, 0x44, 0x52] });
    expect(addressRequest(255).parameters[0]).toBe(255);
  });

  it.each([[256], [-1], [1.5], [Number.NaN]])('refuses %s', (address) => {
    expect(() => addressRequest(address)).toThrow('地址必须为 0–255 的整数');
  });
});

describe('voice mode on and off', () => {
  it('turns voice on with block, encoding and wait flag, keeping bytes 2 and 3 of the saved value', () => {
    expect(voiceModeRequest(5, 5, true, [0x00, 0x01, 0x07, 0x09])).toEqual({
      command: 0x2e,
      parameters: [0x03, 0x0d, 0x05, 0x05, 0x01, 0x07, 0x09, ...suffix],
    });
    expect(voiceModeRequest(200, 0, false, [0x05, 0x01, 0xaa, 0xbb]).parameters.slice(0, 7)).toEqual([
      3, 13, 200, 0, 0, 0xaa, 0xbb,
    ]);
  });

  it('turns voice off with the saved block and initial value unchanged', () => {
    const voice = { autoMode: 3, autoBlock: 12, autoInitialValue: [0x05, 0x01, 0x00, 0x00] } as DeviceConfiguration;
    expect(autoModeRequest(1, undefined, voice, null)).toEqual({
      command: 0x2e,
      parameters: [0x01, 0x0b, 0x0c, 0x05, 0x01, 0x00, 0x00, ...suffix],
    });
  });
});

describe('motor requests', () => {
  it.each([
    ['ramp 2500, delay 1000', 2500, 1000, [0xc4, 0x09, 0xe8, 0x03]],
    ['the lower bounds', 200, 200, [0xc8, 0x00, 0xc8, 0x00]],
    ['the upper bounds', 10000, 5000, [0x10, 0x27, 0x88, 0x13]],
  ])('0x32 with %s', (_, ramp, delay, bytes) => {
    expect(startupTimingRequest(ramp, delay)).toEqual({ command: 0x32, parameters: bytes });
  });

  it('0x33 carries the duty and 0x34 the direction as one byte', () => {
    expect(initialDutyRequest(0)).toEqual({ command: 0x33, parameters: [0] });
    expect(initialDutyRequest(100)).toEqual({ command: 0x33, parameters: [100] });
    expect(motorDirectionRequest(1)).toEqual({ command: 0x34, parameters: [1] });
    expect(motorDirectionRequest(0)).toEqual({ command: 0x34, parameters: [0] });
  });
});
