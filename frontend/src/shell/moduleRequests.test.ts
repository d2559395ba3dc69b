import { describe, expect, it } from 'vitest';
import type { DeviceConfiguration } from '../bridge/records';
import { confirmationSuffix } from '../shared/confirmation';
import { autoModeRequest, resetTimeRequest } from './moduleRequests';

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
