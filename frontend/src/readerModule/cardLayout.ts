/** The block layout of the cards the module reads. */
import { Command } from './commands';

/** The last block of a 1K block card (16 sectors of 4 blocks). */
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
