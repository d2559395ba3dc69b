/**
 * The module's serial frame: the start byte, then length (parameters + 3), address, command,
 * parameters and the XOR of those bytes; every 0x7F after the start byte is sent twice.
 */

export const frameStart = 0x7f;

/** The longest parameter list a frame carries: its length byte counts three more. */
export const maxFrameParameters = 252;

/** The XOR of the bytes: the frame's check byte over length, address, command and parameters. */
export function xorCheck(bytes: readonly number[]): number {
  return bytes.reduce((check, byte) => check ^ byte, 0);
}

/** The frame's raw bytes for a command to an address; the parameters must be bytes, at most `maxFrameParameters`. */
export function frameBytes(address: number, command: number, parameters: readonly number[]): number[] {
  const logical = [parameters.length + 3, address, command, ...parameters];
  logical.push(xorCheck(logical));
  const raw = [frameStart];
  for (const byte of logical) {
    raw.push(byte);
    if (byte === frameStart) raw.push(byte);
  }
  return raw;
}
