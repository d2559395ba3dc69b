/** The requests of the module commands that the pages send. */
import type { CommandRequest, DeviceConfiguration } from '../bridge/records';
import { confirmationSuffix } from './confirmation';
import { littleEndian } from './byteOrder';
import { Command } from './commands';
import { isSectorTrailer } from './cardLayout';
import { AutoMode } from './modes';
import { addressRange, blockNumberRange, gainLevelRange, isRepeatDelay, requireInRange, repeatDelayRange } from './settingRanges';
import { voiceMode } from './voice';
import { parseHexBytes } from '../shared/hex';
import { requireInteger } from '../shared/integers';

const defaultInitialValue = [0x00, 0x00, 0x00, 0x01];

/** The block used when the mode is not 2 or none is given: the stored one, else the snapshot's, else 1. */
function defaultAutoBlock(configuration: DeviceConfiguration | null, snapshotBlock: number | null): number {
  return configuration?.autoBlock ?? snapshotBlock ?? 1;
}

export function autoModeRequest(
  mode: number,
  block: number | undefined,
  configuration: DeviceConfiguration | null,
  snapshotBlock: number | null,
): CommandRequest {
  const fallback = defaultAutoBlock(configuration, snapshotBlock);
  requireInteger(mode, AutoMode.cardNumber, AutoMode.block, '模式');
  const target = mode === AutoMode.block ? (block ?? fallback) : fallback;
  requireInRange(target, blockNumberRange, '块号');
  return automaticModeRequest(mode, target, configuration?.autoInitialValue ?? defaultInitialValue);
}

/** The check byte that follows the automatic mode: the mode plus 0x0A. */
export const modeCheckByte = (mode: number): number => mode + 0x0a;

/** 0x2E: the mode, its check byte, the block, the four initial-value bytes and the confirmation suffix. */
function automaticModeRequest(mode: number, block: number, initialValue: readonly number[]): CommandRequest {
  return {
    command: Command.setAutoMode,
    parameters: [mode, modeCheckByte(mode), block, ...initialValue, ...confirmationSuffix.setAutoMode],
  };
}

/**
 * Voice playback of card data: bytes 0 and 1 of the initial value carry the text encoding and the
 * wait flag, bytes 2 and 3 keep the saved ones.
 */
export function voiceModeRequest(
  block: number,
  encoding: number,
  wait: boolean,
  savedInitialValue: readonly number[],
): CommandRequest {
  return automaticModeRequest(voiceMode, block, [encoding, wait ? 1 : 0, ...savedInitialValue.slice(2, 4)]);
}

export const keyLength = 6;

/** A typed key: white space ignored, exactly six whole hexadecimal bytes. */
export function keyBytes(text: string): number[] {
  return parseHexBytes(text, keyLength);
}

export function loadKeysRequest(keyA: readonly number[], keyB: readonly number[]): CommandRequest {
  return { command: Command.loadKeys, parameters: [...keyA, ...keyB, ...confirmationSuffix.loadKeys] };
}

export function addressRequest(address: number): CommandRequest {
  return { command: Command.setAddress, parameters: [requireInRange(address, addressRange, '地址'), ...confirmationSuffix.setAddress] };
}

export function readSettingsRequest(): CommandRequest {
  return { command: Command.readSettings, parameters: [] };
}

/** 0x32: the ramp time, then the start-up delay, each as an unsigned 16-bit number, low byte first. */
export function startupTimingRequest(rampMs: number, delayMs: number): CommandRequest {
  return { command: Command.setStartupTiming, parameters: [...littleEndian(rampMs, 2), ...littleEndian(delayMs, 2)] };
}

export function initialDutyRequest(percent: number): CommandRequest {
  return { command: Command.setInitialDuty, parameters: [percent] };
}

export function motorDirectionRequest(direction: number): CommandRequest {
  return { command: Command.setMotorDirection, parameters: [direction] };
}

export function gainRequest(level: number): CommandRequest {
  return { command: Command.setAntennaGain, parameters: [requireInRange(level, gainLevelRange, '增益档位')] };
}

export function resetTimeRequest(milliseconds: number): CommandRequest {
  requireInRange(milliseconds, repeatDelayRange, '防重读时长');
  if (!isRepeatDelay(milliseconds)) throw new Error('防重读时长必须为 0 或 100–3000 ms');
  return { command: Command.setRepeatDelay, parameters: littleEndian(milliseconds, 2) };
}

export function readCardIdRequest(): CommandRequest {
  return { command: Command.readCardId, parameters: [] };
}

export function readBlockRequest(block: number): CommandRequest {
  return { command: Command.readBlock, parameters: [block] };
}

/** 0x12: the block, then its bytes; a sector trailer's write is sent as confirmed. */
export function writeBlockRequest(block: number, bytes: readonly number[]): CommandRequest {
  return { command: Command.writeBlock, parameters: [block, ...bytes], confirmedWrite: isSectorTrailer(block) };
}
