import { beforeAll, describe, expect, it } from 'vitest';
import { checkBytes, checkSurrogates, codecFormats, decodeBytes, encodeText, formatLabel, packBlock, type CodecFormat } from './codec';
import { escapeInvisible } from './escapeInvisible';
import { loadLegacyCoders } from './textEncodings';

beforeAll(loadLegacyCoders);

const allFormats = codecFormats.map(({ value }) => value);
const textFormats = allFormats.filter((format) => format !== 'hex' && format !== 'base64');
const surrogateMessage = '文本包含不完整的 Unicode 字符，请检查粘贴内容';
const hexMessage = 'HEX 必须为完整的两位十六进制字节，可用空格分隔';
const base64Shape = 'Base64 格式无效，请检查字符和末尾的 = 填充';
const base64Bits = 'Base64 填充位无效，请使用标准 Base64 数据';
// 𠀀 (U+20000) lies outside GBK's two-byte repertoire; GB18030 writes it in four bytes.
const fourByteCharacter = '\u{20000}';

describe('codecFormats', () => {
  it('lists the eight formats in screen order with their labels', () => {
    expect(codecFormats.map(({ label }) => label)).toEqual(['HEX', 'UTF-8', 'GBK', 'GB18030', 'ASCII', 'UTF-16LE', 'UTF-16BE', 'Base64']);
    expect(formatLabel('utf-16be')).toBe('UTF-16BE');
  });
});

describe('decodeBytes', () => {
  it.each<[number[], CodecFormat, string]>([
    [[0xe4, 0xbd, 0xa0], 'utf-8', '你'],
    [[0xef, 0xbb, 0xbf, 0x41], 'utf-8', '\ufeffA'],
    [[0xff, 0xfe, 0x41, 0x00], 'utf-16le', '\ufeffA'],
    [[0x41, 0x00, 0x42, 0x00], 'utf-16le', 'AB'],
    [[0x00, 0x41, 0xd8, 0x40, 0xdc, 0x00], 'utf-16be', `A${fourByteCharacter}`],
    [[0x48, 0x69, 0x00, 0x00], 'ascii', 'Hi\0\0'],
    [[0x80], 'gbk', '€'],
    [[0x95, 0x32, 0x82, 0x36], 'gbk', fourByteCharacter],
    [[0xc4, 0xe3, 0xba, 0xc3], 'gb18030', '你好'],
    [[0xe0, 0x45, 0xaf, 0xab], 'hex', 'E0 45 AF AB'],
    [[0x41], 'base64', 'QQ=='],
    [[0xfb, 0xff], 'base64', '+/8='],
  ])('%j in %s gives %j', (bytes, format, text) => {
    expect(decodeBytes(bytes, format)).toBe(text);
  });

  it.each(allFormats)('gives an empty text for no bytes in %s', (format) => {
    expect(decodeBytes([], format)).toBe('');
  });

  it.each<[unknown[], CodecFormat, string]>([
    [[0x80], 'ascii', '包含超出 ASCII 范围（00-7F）的字节'],
    [[0x80], 'utf-8', '字节不是有效的 UTF-8 数据，请选择其他编码'],
    [[0xe4, 0xbd], 'utf-8', '字节不是有效的 UTF-8 数据，请选择其他编码'],
    [[0x41, 0x42, 0x43], 'utf-16le', '字节不是有效的 UTF-16LE 数据，请选择其他编码'],
    [[0x00, 0xd8, 0x41, 0x00], 'utf-16le', '字节不是有效的 UTF-16LE 数据，请选择其他编码'],
    [[0xdc, 0x00], 'utf-16be', '字节不是有效的 UTF-16BE 数据，请选择其他编码'],
    [[0xff], 'gbk', '字节不是有效的 GBK 数据，请选择其他编码'],
    [[0x81], 'gb18030', '字节不是有效的 GB18030 数据，请选择其他编码'],
    [[256], 'hex', '数据必须由 0 至 255 的整数字节组成'],
    [[1.5], 'base64', '数据必须由 0 至 255 的整数字节组成'],
    [[-1], 'utf-8', '数据必须由 0 至 255 的整数字节组成'],
    [['1'], 'ascii', '数据必须由 0 至 255 的整数字节组成'],
  ])('%j in %s fails with %s', (bytes, format, message) => {
    expect(() => decodeBytes(bytes, format)).toThrow(new Error(message));
  });

  it('checkBytes passes whole bytes', () => {
    expect(() => checkBytes([0, 127, 255])).not.toThrow();
  });
});

describe('encodeText', () => {
  it.each<[string, CodecFormat, number[]]>([
    ['e0 45\nAF ab', 'hex', [0xe0, 0x45, 0xaf, 0xab]],
    ['', 'hex', []],
    ['QQ==', 'base64', [0x41]],
    [' QUJD\nRA== ', 'base64', [0x41, 0x42, 0x43, 0x44]],
    ['', 'base64', []],
    ['QUI=', 'base64', [0x41, 0x42]],
    ['Hi\0', 'ascii', [0x48, 0x69, 0]],
    ['€', 'gbk', [0x80]],
    ['€', 'gb18030', [0xa2, 0xe3]],
    [fourByteCharacter, 'gb18030', [0x95, 0x32, 0x82, 0x36]],
    ['你好', 'gbk', [0xc4, 0xe3, 0xba, 0xc3]],
    ['\ufeffA', 'utf-8', [0xef, 0xbb, 0xbf, 0x41]],
    ['A', 'utf-16le', [0x41, 0x00]],
    [`A${fourByteCharacter}`, 'utf-16be', [0x00, 0x41, 0xd8, 0x40, 0xdc, 0x00]],
  ])('%j in %s gives %j', (text, format, bytes) => {
    expect(encodeText(text, format)).toEqual(bytes);
  });

  it.each<[string, CodecFormat, string]>([
    ['E0 4', 'hex', hexMessage],
    ['0x10', 'hex', hexMessage],
    ['E0,45', 'hex', hexMessage],
    ['QR==', 'base64', base64Bits],
    ['QUJ=', 'base64', base64Bits],
    ['QQ', 'base64', base64Shape],
    ['QQ==QQ==', 'base64', base64Shape],
    ['-_8=', 'base64', base64Shape],
    ['QQ=', 'base64', base64Shape],
    ['é', 'ascii', 'ASCII 无法编码该文本，请选择 UTF-8、GBK 或 GB18030'],
    [fourByteCharacter, 'gbk', 'GBK 无法无损编码该文本，请选择其他编码'],
    ['\ue5e5', 'gbk', 'GBK 无法无损编码该文本，请选择其他编码'],
    ['\ue5e5', 'gb18030', 'GB18030 无法无损编码该文本，请选择其他编码'],
  ])('%j in %s fails with %s', (text, format, message) => {
    expect(() => encodeText(text, format)).toThrow(new Error(message));
  });

  it.each<[string, number[]]>([
    ['U+0085 (next line)', [0x85]],
    ['U+00A0, U+1680 and U+2000 to U+200A', [0xa0, 0x1680, 0x2000, 0x2005, 0x200a]],
    ['U+2028, U+2029, U+202F, U+205F and U+3000', [0x2028, 0x2029, 0x202f, 0x205f, 0x3000]],
    ['tab, line feed, vertical tab, form feed and carriage return', [0x09, 0x0a, 0x0b, 0x0c, 0x0d]],
  ])('removes the white space %s from HEX and Base64', (_, codePoints) => {
    const space = String.fromCodePoint(...codePoints);
    expect(encodeText(`E0${space}45 ${space}AF`, 'hex')).toEqual([0xe0, 0x45, 0xaf]);
    expect(encodeText(`QU${space}JD${space}`, 'base64')).toEqual([0x41, 0x42, 0x43]);
  });

  it('keeps U+FEFF and U+200B, which are not white space, and refuses them in HEX and Base64', () => {
    for (const notSpace of ['\ufeff', '\u200b']) {
      expect(() => encodeText(`E0${notSpace}45`, 'hex')).toThrow(new Error(hexMessage));
      expect(() => encodeText(`QUJD${notSpace}`, 'base64')).toThrow(new Error(base64Shape));
    }
  });

  it.each(textFormats)('refuses unpaired surrogates in %s', (format) => {
    for (const text of ['A\ud83d', '\ud83dA', '\ude00A', 'A\ude00\ud83d']) {
      expect(() => encodeText(text, format)).toThrow(new Error(surrogateMessage));
    }
  });

  it('checkSurrogates passes a complete pair', () => {
    expect(() => checkSurrogates('A\u{1f600}B')).not.toThrow();
  });

  it.each(textFormats.filter((format) => format !== 'ascii'))('round-trips mixed text through %s', (format) => {
    const text = format === 'gbk' ? 'RX-20 读卡 €' : `\ufeffRX-20 读卡 € ${fourByteCharacter}`;
    expect(decodeBytes(encodeText(text, format), format)).toBe(text);
  });
});

// Long texts take their time on a busy machine: these cases get a generous time-out.
describe('long data', () => {
  const slow = 30_000;
  const bytes = Array.from({ length: 300_000 }, (_, index) => (index * 7) % 128);
  const hexText = decodeBytes(bytes, 'hex');

  it.each<CodecFormat>(['base64', 'ascii'])('converts 300,000 bytes from HEX into %s and back', (format) => {
    const text = decodeBytes(encodeText(hexText, 'hex'), format);
    expect(text).toHaveLength(format === 'base64' ? 400_000 : 300_000);
    expect(decodeBytes(encodeText(text, format), 'hex')).toBe(hexText);
  }, slow);

  it('refuses them for one block with the over-length message', () => {
    expect(() => packBlock(decodeBytes(bytes, 'base64'), 'base64')).toThrow(new Error('编码后为 300000 字节，超过单块 16 字节，请缩短内容'));
  }, slow);
});

describe('packBlock', () => {
  it.each<[string, CodecFormat, number, number]>([
    ['', 'hex', 0, 16],
    ['A'.repeat(16), 'ascii', 16, 0],
    ['读卡工作台六', 'gbk', 12, 4],
    ['你好', 'utf-16le', 4, 12],
  ])('%j in %s has %i payload bytes and %i padding bytes', (text, format, payloadLength, paddingLength) => {
    const packed = packBlock(text, format);
    expect(packed.bytes).toHaveLength(16);
    expect(packed).toMatchObject({ payloadLength, paddingLength });
    expect(packed.bytes.slice(payloadLength)).toEqual(new Array(paddingLength).fill(0));
    expect(packed.bytes.slice(0, payloadLength)).toEqual(encodeText(text, format));
  });

  it.each<[string, CodecFormat, number]>([
    ['A'.repeat(17), 'ascii', 17],
    ['读卡工作台六', 'utf-8', 18],
    ['00'.repeat(17), 'hex', 17],
  ])('refuses %j in %s as %i bytes', (text, format, count) => {
    expect(() => packBlock(text, format)).toThrow(new Error(`编码后为 ${count} 字节，超过单块 16 字节，请缩短内容`));
  });
});

describe('escapeInvisible', () => {
  it.each([
    ['\ufeffA', '\\ufeffA'],
    ['Hi\0\0', 'Hi\\0\\0'],
    ['\\n', '\\\\n'],
    ['a\nb\rc\td', 'a\\nb\\rc\\td'],
    ['\u0007\u007f\u009f', '\\u0007\\u007f\\u009f'],
    ['x\u200by\u202ez\u2060\u206f', 'x\\u200by\\u202ez\\u2060\\u206f'],
    ['你好 €\u00a0\u2010', '你好 €\u00a0\u2010'],
  ])('shows %j as %j', (text, shown) => {
    expect(escapeInvisible(text)).toBe(shown);
  });
});
