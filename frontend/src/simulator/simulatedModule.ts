import type { CardRecord, DeviceConfiguration } from '../bridge/records';
import { toHex } from '../shared/hex';
import { littleEndian } from '../readerModule/byteOrder';
import { AutoMode, ProductMode } from '../readerModule/modes';
import { blockCount, blockSize, isSectorTrailer } from '../readerModule/cardLayout';

export const firstSimulatedUid = 'E045AFAB';
export const secondSimulatedUid = 'AABBCCDD';
export const simulatedPort = 'SIMULATOR';

const defaultKey = [0x3a, 0x7c, 0x19, 0xe4, 0x52, 0xb8];
const transportAccessBytes = [0xed, 0x66, 0x36, 0x16];

/** The simulated module's settings at connect, for the connection's address. */
export function simDefaultConfiguration(address: number): DeviceConfiguration {
  return {
    moduleId: address,
    baudRate: 115200,
    autoMode: AutoMode.cardNumber,
    autoBlock: 4,
    autoInitialValue: [1, 0, 0, 0],
    keyA: [...defaultKey],
    keyB: [...defaultKey],
    resetMs: 0,
    antennaGain: 7,
    productMode: ProductMode.quillmot,
    rampMs: 2500,
    startupDelayMs: 1000,
    initialDutyPercent: 60,
    motorDirection: 0,
  };
}

/** The 34-byte settings answer (status first) of the read-all-settings command. */
export function simConfigurationPayload(configuration: DeviceConfiguration): number[] {
  return [
    0,
    configuration.moduleId,
    ...littleEndian(115200, 4),
    configuration.autoMode,
    configuration.autoBlock,
    ...configuration.autoInitialValue,
    ...configuration.keyA,
    ...configuration.keyB,
    ...littleEndian(configuration.resetMs, 2),
    configuration.antennaGain,
    ...littleEndian(configuration.rampMs ?? 0, 2),
    ...littleEndian(configuration.startupDelayMs ?? 0, 2),
    configuration.productMode ?? 0,
    configuration.initialDutyPercent ?? 0,
    configuration.motorDirection ?? 0,
  ];
}

function asciiBytes(text: string): number[] {
  return Array.from(text, (character) => character.charCodeAt(0));
}

/** A fresh 64-block card image: manufacturer block, a text block, default trailers, zeros elsewhere. */
export function simCardMemory(): number[][] {
  return Array.from({ length: blockCount }, (_, block) => {
    if (block === 0) return [0xe0, 0x45, 0xaf, 0xab, 0xa1, 0x08, 0x04, 0x00, ...asciiBytes('bcdefghi')];
    if (block === 1) return [...asciiBytes('RX-20 QUILLMOT'), 0, 0];
    if (isSectorTrailer(block)) return [...defaultKey, ...transportAccessBytes, ...defaultKey];
    return new Array<number>(blockSize).fill(0);
  });
}

/** The four bytes of a UID text such as E045AFAB. */
export function uidBytes(uid: string): number[] {
  return Array.from({ length: 4 }, (_, index) => Number.parseInt(uid.slice(index * 2, index * 2 + 2), 16));
}

/** The block as the card answers it; block 0 carries the current UID and its check byte. */
export function readBlockData(memory: readonly number[][], block: number, uid: string): number[] {
  const data = [...(memory[block] ?? [])];
  if (block === 0) {
    const bytes = uidBytes(uid);
    data.splice(0, 5, ...bytes, bytes.reduce((check, byte) => check ^ byte, 0));
  }
  return data;
}

/** The card record of the simulated card; the type is always that of the simulated S50 card. */
export function simCardRecord(uid: string, now: number, block: number | null = null, data: number[] | null = null): CardRecord {
  const bytes = uidBytes(uid);
  const value = bytes.reduceRight((number, byte) => number * 256 + byte, 0);
  return {
    uidHex: value.toString(16).toUpperCase().padStart(8, '0'),
    uidRawHex: toHex(bytes),
    atqaHex: '04 00',
    uidDecimal: String(value),
    cardType: 'S50',
    data,
    block,
    timestamp: now,
  };
}
