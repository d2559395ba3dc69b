/** The memory-dump file "rx20-memory-v1": single blocks of one card, written and read as JSON. */
import { blockCount, blockSize, isSectorTrailer } from '../readerModule/cardLayout';
import { isByte } from '../shared/integers';
import type { BlockReading, ReadCache } from './memoryState';

const memoryDumpFormat = 'rx20-memory-v1';
export const memoryDumpMediaType = 'application/json';
export const maxDumpFileBytes = 128_000;
const maxDumpEntries = blockCount;

const dumpTooLargeMessage = '文件超过 128 KB';
const notADumpMessage = '不是有效的数据块文件';
const noBlockEntryMessage = (block: number) => `文件中没有有效的块 ${block} 数据`;

/** The dump text of the read cache: every reading but sector trailers, in ascending block order. */
export function memoryDumpText(cache: ReadCache): string {
  const blocks = [...cache.values()]
    .filter((reading) => !isSectorTrailer(reading.block))
    .sort((a, b) => a.block - b.block)
    .map(({ block, data, uid, timestamp }: BlockReading) => ({ block, data, uid, timestamp }));
  return JSON.stringify({ format: memoryDumpFormat, blocks }, null, 2);
}

export const memoryDumpFileName = (now: number): string => `rx20-memory-${now}.json`;

/** The encoding a dump file's byte-order mark names; UTF-8 without one. */
function dumpEncoding(bytes: Uint8Array): 'utf-8' | 'utf-16le' | 'utf-16be' {
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return 'utf-16be';
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return 'utf-16le';
  return 'utf-8';
}

/** The text of a dump file: UTF-8, or UTF-16 when a byte-order mark says so; the mark is dropped. */
export function dumpFileText(bytes: Uint8Array): string {
  return new TextDecoder(dumpEncoding(bytes)).decode(bytes);
}

/** Refuses a file that is too large to be a dump, before it is read. */
export function checkDumpFileSize(size: number): void {
  if (size > maxDumpFileBytes) throw new Error(dumpTooLargeMessage);
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const isBlockData = (value: unknown): value is number[] =>
  Array.isArray(value) &&
  value.length === blockSize &&
  value.every(isByte);

/**
 * The 16 bytes of one block from a dump text. Only the first entry of that block is read; its
 * card number and time and all other entries are not used.
 */
export function readDumpBlock(text: string, block: number): number[] {
  const dump: unknown = JSON.parse(text);
  if (!isObject(dump) || dump.format !== memoryDumpFormat) throw new Error(notADumpMessage);
  const entries = dump.blocks;
  if (!Array.isArray(entries) || entries.length > maxDumpEntries) throw new Error(notADumpMessage);
  const entry = entries.find((candidate) => isObject(candidate) && candidate.block === block);
  if (!isObject(entry) || !isBlockData(entry.data)) throw new Error(noBlockEntryMessage(block));
  return [...entry.data];
}
