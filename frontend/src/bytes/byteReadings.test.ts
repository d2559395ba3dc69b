import { describe, expect, it } from 'vitest';
import { codecFormats, type CodecFormat } from './codec';
import { readBytes, withFormat, withoutTrailingNul } from './byteReadings';
const order = codecFormats.map(({ value }) => value);

describe('readBytes', () => {
  it.each<[number[], CodecFormat, boolean, object]>([
    [[0x52, 0x58, 0, 0], 'gbk', true, { ok: true, display: 'RX', copyText: 'RX', hiddenNul: 2 }],
    [[0x52, 0x58, 0, 0], 'utf-8', false, { ok: true, display: 'RX\\0\\0', copyText: 'RX\0\0', hiddenNul: 0 }],
    [[0x52, 0x58, 0, 0], 'hex', true, { ok: true, display: '52 58 00 00', hiddenNul: 0 }],
    [[0, 0], 'base64', true, { ok: true, display: 'AAA=', hiddenNul: 0 }],
    [[0x5c, 0x6e, 0], 'ascii', true, { ok: true, display: '\\\\n', copyText: '\\n', hiddenNul: 1 }],
    [[0x80], 'ascii', true, { ok: false, error: '包含超出 ASCII 范围（00-7F）的字节' }],
    [[], 'utf-16le', true, { ok: true, display: '', copyText: '', hiddenNul: 0 }],
  ])('%j in %s (hide NUL %s) reads %j', (data, format, hide, reading) => {
    expect(readBytes(data, format, hide)).toMatchObject(reading);
  });
});

describe('withFormat and withoutTrailingNul', () => {
  it.each<[CodecFormat[], CodecFormat, CodecFormat[]]>([
    [['hex', 'gbk', 'utf-8'], 'base64', ['hex', 'utf-8', 'gbk', 'base64']],
    [['gbk'], 'hex', ['hex', 'gbk']],
    [[], 'ascii', ['ascii']],
  ])('adding to %j %s gives %j', (chosen, added, result) => {
    expect(withFormat(chosen, added, order)).toEqual(result);
  });

  it.each<[string, string, string, number]>([
    ['NUL characters inside the text', '\0A\0B\0\0', '\0A\0B', 2],
    ['a text of NUL characters only', '\0\0\0', '', 3],
    ['300,000 NUL characters before a letter', `${'\0'.repeat(300_000)}A`, `${'\0'.repeat(300_000)}A`, 0],
  ])('removes only the trailing NUL characters of %s', (_, text, kept, count) => {
    expect(withoutTrailingNul(text)).toEqual([kept, count]);
  });
});
