/** Requests of the setting commands that the shell sends for the pages. */
import type { CommandRequest, DeviceConfiguration } from '../bridge/records';
import { confirmationSuffix } from '../shared/confirmation';
import { Command } from '../shared/deviceConstants';
import { requireInteger } from '../shared/integers';

const defaultInitialValue = [0x00, 0x00, 0x00, 0x01];

/** The block used when the mode is not 2 or none is given: the stored one, else the snapshot's, else 1. */
export function defaultAutoBlock(configuration: DeviceConfiguration | null, snapshotBlock: number | null): number {
  return configuration?.autoBlock ?? snapshotBlock ?? 1;
}

export function autoModeRequest(
  mode: number,
  block: number | undefined,
  configuration: DeviceConfiguration | null,
  snapshotBlock: number | null,
): CommandRequest {
  const fallback = defaultAutoBlock(configuration, snapshotBlock);
  requireInteger(mode, 0, 2, '模式');
  const target = mode === 2 ? (block ?? fallback) : fallback;
  requireInteger(target, 0, 255, '块号');
  const initialValue = configuration?.autoInitialValue ?? defaultInitialValue;
  return {
    command: Command.setAutoMode,
    parameters: [mode, mode + 0x0a, target, ...initialValue, ...confirmationSuffix.setAutoMode],
  };
}

export function gainRequest(level: number): CommandRequest {
  return { command: Command.setAntennaGain, parameters: [requireInteger(level, 0, 7, '增益档位')] };
}

export function resetTimeRequest(milliseconds: number): CommandRequest {
  requireInteger(milliseconds, 0, 3000, '防重读时长');
  if (milliseconds > 0 && milliseconds < 100) throw new Error('防重读时长必须为 0 或 100–3000 ms');
  return { command: Command.setRepeatDelay, parameters: [milliseconds & 0xff, milliseconds >> 8] };
}
