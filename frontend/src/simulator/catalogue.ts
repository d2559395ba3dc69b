import { Command } from '../shared/deviceConstants';

/** Parameter count of each module command. */
export const parameterCounts: ReadonlyMap<number, number> = new Map([
  [Command.readCardId, 0],
  [Command.readBlock, 1],
  [Command.writeBlock, 17],
  [Command.loadKeys, 18],
  [Command.setAddress, 4],
  [Command.setAutoMode, 10],
  [Command.setRepeatDelay, 2],
  [Command.setAntennaGain, 1],
  [Command.readSettings, 0],
  [Command.setStartupTiming, 4],
  [Command.setInitialDuty, 1],
  [Command.setMotorDirection, 1],
]);

export const lastBlock = 63;

/** Sector trailers are the blocks whose two low bits are set: 3, 7, … 63. */
export function isSectorTrailer(block: number): boolean {
  return (block & 3) === 3;
}

/** Requests whose frames carry keys or sector-trailer bytes, which are never shown. */
export function carriesSecrets(command: number, parameters: readonly number[]): boolean {
  if (command === Command.loadKeys) return true;
  const block = parameters[0];
  return command === Command.writeBlock && block !== undefined && isSectorTrailer(block);
}

export function readU16(bytes: readonly number[], offset: number): number {
  return (bytes[offset] ?? 0) | ((bytes[offset + 1] ?? 0) << 8);
}
