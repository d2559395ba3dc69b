import { describe, expect, it } from 'vitest';
import type { BlockReading } from './memoryState';
import { checkDumpFileSize, maxDumpFileBytes, memoryDumpFileName, memoryDumpText, readDumpBlock } from './memoryDump';

const reading = (block: number): BlockReading => ({
  block,
  data: Array.from({ length: 16 }, (_, index) => (block * 16 + index) & 0xff),
  uid: 'ABAF45E0',
  timestamp: 1700000000000 + block,
});

const dumpOf = (blocks: unknown[]) => JSON.stringify({ format: 'rx20-memory-v1', blocks });
const goodData = Array.from({ length: 16 }, (_, index) => index);

describe('writing a memory dump', () => {
  it('writes every reading but the trailers, in ascending order, as two-space JSON', () => {
    const cache = new Map([7, 2, 0, 6, 3, 1, 5, 4].map((block) => [block, reading(block)] as const));
    const text = memoryDumpText(cache);
    expect(JSON.parse(text).blocks.map((entry: BlockReading) => entry.block)).toEqual([0, 1, 2, 4, 5, 6]);
    const one = memoryDumpText(new Map([[1, { block: 1, data: [0x52, 0x58, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255], uid: 'ABAF45E0', timestamp: 5 }]]));
    const data = ['82', '88', ...Array<string>(13).fill('0'), '255'].map((byte) => `        ${byte}`).join(',\n');
    expect(one).toBe(
      `{\n  "format": "rx20-memory-v1",\n  "blocks": [\n    {\n      "block": 1,\n      "data": [\n${data}\n      ],\n` +
        `      "uid": "ABAF45E0",\n      "timestamp": 5\n    }\n  ]\n}`,
    );
  });

  it('writes an empty list for a cache of trailers only', () => {
    expect(memoryDumpText(new Map([[3, reading(3)]]))).toBe('{\n  "format": "rx20-memory-v1",\n  "blocks": []\n}');
  });

  it('names the file after the time in milliseconds', () => {
    expect(memoryDumpFileName(1765890000123)).toBe('rx20-memory-1765890000123.json');
  });

  it('reads back what it writes', () => {
    const text = memoryDumpText(new Map([[5, reading(5)]]));
    expect(readDumpBlock(text, 5)).toEqual(reading(5).data);
  });
});

describe('reading a memory dump', () => {
  it('reads a file of exactly 128,000 bytes and refuses one byte more', () => {
    expect(maxDumpFileBytes).toBe(128_000);
    expect(() => checkDumpFileSize(128_000)).not.toThrow();
    expect(() => checkDumpFileSize(128_001)).toThrow(new Error('文件超过 128 KB'));
  });

  it('takes only the first entry of the selected block', () => {
    const text = dumpOf([{ block: 4, data: [] }, { block: 5, data: goodData }, { block: 5, data: [] }]);
    expect(readDumpBlock(text, 5)).toEqual(goodData);
  });

  const sixtyFive = Array.from({ length: 65 }, (_, block) => ({ block, data: goodData }));
  it.each<[string, string, string]>([
    ['65 entries, the selected block among them', dumpOf(sixtyFive), '不是有效的数据块文件'],
    ['another format tag', JSON.stringify({ format: 'rx20-memory-v2', blocks: [] }), '不是有效的数据块文件'],
    ['no blocks array', JSON.stringify({ format: 'rx20-memory-v1', blocks: {} }), '不是有效的数据块文件'],
    ['a list instead of an object', JSON.stringify([{ format: 'rx20-memory-v1' }]), '不是有效的数据块文件'],
    ['null', 'null', '不是有效的数据块文件'],
    ['"block" as text', dumpOf([{ block: '5', data: goodData }]), '文件中没有有效的块 5 数据'],
    ['15 bytes', dumpOf([{ block: 5, data: goodData.slice(1) }]), '文件中没有有效的块 5 数据'],
    ['a value of 256', dumpOf([{ block: 5, data: [...goodData.slice(1), 256] }]), '文件中没有有效的块 5 数据'],
    ['a fraction', dumpOf([{ block: 5, data: [...goodData.slice(1), 1.5] }]), '文件中没有有效的块 5 数据'],
    ['no entry of the block', dumpOf([{ block: 6, data: goodData }]), '文件中没有有效的块 5 数据'],
    ['a first entry with bad data before a good one', dumpOf([{ block: 5, data: [] }, { block: 5, data: goodData }]), '文件中没有有效的块 5 数据'],
  ])('refuses %s', (_, text, message) => {
    expect(() => readDumpBlock(text, 5)).toThrow(new Error(message));
  });

  it('passes on the JSON reader\'s own text for a file that is not JSON', () => {
    expect(() => readDumpBlock('{"format":', 5)).toThrow(SyntaxError);
  });
});
