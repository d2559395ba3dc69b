import { beforeAll, describe, expect, it } from 'vitest';
import { encodeText } from './codec';
import { encodeStrictly, loadLegacyCoders } from './textEncodings';

beforeAll(loadLegacyCoders);

const gb = ['gbk', 'gb18030'] as const;
// The sweeps over whole tables take their time on a busy machine.
const sweep = 30_000;
const decoder = new TextDecoder('gb18030', { fatal: true, ignoreBOM: true });
const engineDecode = (bytes: readonly number[]) => decoder.decode(Uint8Array.from(bytes));
const hex = (bytes: ArrayLike<number>) => Array.from(bytes, (byte) => byte.toString(16).toUpperCase().padStart(2, '0')).join(' ');
const encoded = (text: string, format: (typeof gb)[number]) => hex(encodeStrictly(text, format));

/** The four bytes of a gb18030 four-byte pointer. */
function fourBytes(pointer: number): number[] {
  return [
    Math.floor(pointer / 12600) + 0x81,
    Math.floor((pointer % 12600) / 1260) + 0x30,
    Math.floor((pointer % 1260) / 10) + 0x81,
    (pointer % 10) + 0x30,
  ];
}

// The Encoding Standard's index gb18030 ranges: the first pointer of each range and its code point.
const standardRanges: [number, number][] = [
  [0, 0x0080], [36, 0x00A5], [38, 0x00A9], [45, 0x00B2], [50, 0x00B8], [81, 0x00D8], [89, 0x00E2], [95, 0x00EB],
  [96, 0x00EE], [100, 0x00F4], [103, 0x00F8], [104, 0x00FB], [105, 0x00FD], [109, 0x0102], [126, 0x0114],
  [133, 0x011C], [148, 0x012C], [172, 0x0145], [175, 0x0149], [179, 0x014E], [208, 0x016C], [306, 0x01CF],
  [307, 0x01D1], [308, 0x01D3], [309, 0x01D5], [310, 0x01D7], [311, 0x01D9], [312, 0x01DB], [313, 0x01DD],
  [341, 0x01FA], [428, 0x0252], [443, 0x0262], [544, 0x02C8], [545, 0x02CC], [558, 0x02DA], [741, 0x03A2],
  [742, 0x03AA], [749, 0x03C2], [750, 0x03CA], [805, 0x0402], [819, 0x0450], [820, 0x0452], [7922, 0x2011],
  [7924, 0x2017], [7925, 0x201A], [7927, 0x201E], [7934, 0x2027], [7943, 0x2031], [7944, 0x2034],
  [7945, 0x2036], [7950, 0x203C], [8062, 0x20AD], [8148, 0x2104], [8149, 0x2106], [8152, 0x210A],
  [8164, 0x2117], [8174, 0x2122], [8236, 0x216C], [8240, 0x217A], [8262, 0x2194], [8264, 0x219A],
  [8374, 0x2209], [8380, 0x2210], [8381, 0x2212], [8384, 0x2216], [8388, 0x221B], [8390, 0x2221],
  [8392, 0x2224], [8393, 0x2226], [8394, 0x222C], [8396, 0x222F], [8401, 0x2238], [8406, 0x223E],
  [8416, 0x2249], [8419, 0x224D], [8424, 0x2253], [8437, 0x2262], [8439, 0x2268], [8445, 0x2270],
  [8482, 0x2296], [8485, 0x229A], [8496, 0x22A6], [8521, 0x22C0], [8603, 0x2313], [8936, 0x246A],
  [8946, 0x249C], [9046, 0x254C], [9050, 0x2574], [9063, 0x2590], [9066, 0x2596], [9076, 0x25A2],
  [9092, 0x25B4], [9100, 0x25BE], [9108, 0x25C8], [9111, 0x25CC], [9113, 0x25D0], [9131, 0x25E6],
  [9162, 0x2607], [9164, 0x260A], [9218, 0x2641], [9219, 0x2643], [11329, 0x2E82], [11331, 0x2E85],
  [11334, 0x2E89], [11336, 0x2E8D], [11346, 0x2E98], [11361, 0x2EA8], [11363, 0x2EAB], [11366, 0x2EAF],
  [11370, 0x2EB4], [11372, 0x2EB8], [11375, 0x2EBC], [11389, 0x2ECB], [11682, 0x2FFC], [11686, 0x3004],
  [11687, 0x3018], [11692, 0x301F], [11694, 0x302A], [11714, 0x303F], [11716, 0x3094], [11723, 0x309F],
  [11725, 0x30F7], [11730, 0x30FF], [11736, 0x312A], [11982, 0x322A], [11989, 0x3232], [12102, 0x32A4],
  [12336, 0x3390], [12348, 0x339F], [12350, 0x33A2], [12384, 0x33C5], [12393, 0x33CF], [12395, 0x33D3],
  [12397, 0x33D6], [12510, 0x3448], [12553, 0x3474], [12851, 0x359F], [12962, 0x360F], [12973, 0x361B],
  [13738, 0x3919], [13823, 0x396F], [13919, 0x39D1], [13933, 0x39E0], [14080, 0x3A74], [14298, 0x3B4F],
  [14585, 0x3C6F], [14698, 0x3CE1], [15583, 0x4057], [15847, 0x4160], [16318, 0x4338], [16434, 0x43AD],
  [16438, 0x43B2], [16481, 0x43DE], [16729, 0x44D7], [17102, 0x464D], [17122, 0x4662], [17315, 0x4724],
  [17320, 0x472A], [17402, 0x477D], [17418, 0x478E], [17859, 0x4948], [17909, 0x497B], [17911, 0x497E],
  [17915, 0x4984], [17916, 0x4987], [17936, 0x499C], [17939, 0x49A0], [17961, 0x49B8], [18664, 0x4C78],
  [18703, 0x4CA4], [18814, 0x4D1A], [18962, 0x4DAF], [19043, 0x9FA6], [33469, 0xE76C], [33470, 0xE7C8],
  [33471, 0xE7E7], [33484, 0xE815], [33485, 0xE819], [33490, 0xE81F], [33497, 0xE827], [33501, 0xE82D],
  [33505, 0xE833], [33513, 0xE83C], [33520, 0xE844], [33536, 0xE856], [33550, 0xE865], [37845, 0xF92D],
  [37921, 0xF97A], [37948, 0xF996], [38029, 0xF9E8], [38038, 0xF9F2], [38064, 0xFA10], [38065, 0xFA12],
  [38066, 0xFA15], [38069, 0xFA19], [38075, 0xFA22], [38076, 0xFA25], [38078, 0xFA2A], [39108, 0xFE32],
  [39109, 0xFE45], [39113, 0xFE53], [39114, 0xFE58], [39115, 0xFE67], [39116, 0xFE6C], [39265, 0xFF5F],
  [39394, 0xFFE6], [189000, 0x10000]
];

// The two-byte sequences that GB18030-2022 gave to the vertical forms and to eight ideographs, and the
// private-use code points that they decoded to before; the encoder still writes those as the same bytes.
const changedSequences: [number[], number, number][] = [
  [[0xa6, 0xd9], 0xfe10, 0xe78d], [[0xa6, 0xda], 0xfe12, 0xe78e], [[0xa6, 0xdb], 0xfe11, 0xe78f],
  [[0xa6, 0xdc], 0xfe13, 0xe790], [[0xa6, 0xdd], 0xfe14, 0xe791], [[0xa6, 0xde], 0xfe15, 0xe792],
  [[0xa6, 0xdf], 0xfe16, 0xe793], [[0xa6, 0xec], 0xfe17, 0xe794], [[0xa6, 0xed], 0xfe18, 0xe795],
  [[0xa6, 0xf3], 0xfe19, 0xe796], [[0xfe, 0x59], 0x9fb4, 0xe81e], [[0xfe, 0x61], 0x9fb5, 0xe826],
  [[0xfe, 0x66], 0x9fb6, 0xe82b], [[0xfe, 0x67], 0x9fb7, 0xe82c], [[0xfe, 0x6d], 0x9fb8, 0xe832],
  [[0xfe, 0x7e], 0x9fb9, 0xe843], [[0xfe, 0x90], 0x9fba, 0xe854], [[0xfe, 0xa0], 0x9fbb, 0xe864],
];

describe('the gb18030 and GBK encoders', () => {
  it('write every two-byte sequence that the engine decodes back as those bytes', () => {
    const exceptions: string[] = [];
    let sequences = 0;
    for (let lead = 0x81; lead <= 0xfe; lead += 1) {
      for (let trail = 0x40; trail <= 0xfe; trail += 1) {
        if (trail === 0x7f) continue;
        sequences += 1;
        const text = engineDecode([lead, trail]);
        for (const format of gb) {
          const bytes = hex(encodeText(text, format));
          if (bytes !== hex([lead, trail])) exceptions.push(`${format} ${hex([lead, trail])} -> ${bytes}`);
        }
      }
    }
    expect(sequences).toBe(23940);
    // U+3000 has two pointers and takes the first; GBK writes the euro sign as its one byte.
    expect(exceptions).toEqual(['gbk A2 E3 -> 80', 'gbk A3 A0 -> A1 A1', 'gb18030 A3 A0 -> A1 A1']);
  }, sweep);

  it.each(changedSequences)('%j: the engine reads it as its new character, both encoders write that back', (bytes, character, privateUse) => {
    expect(engineDecode(bytes).codePointAt(0)).toBe(character);
    for (const format of gb) {
      expect(encoded(String.fromCodePoint(character), format)).toBe(hex(bytes));
      expect(encoded(String.fromCodePoint(privateUse), format)).toBe(hex(bytes));
      // The private-use character does not come back from its bytes, so the codec refuses it.
      expect(() => encodeText(String.fromCodePoint(privateUse), format)).toThrow(
        new Error(`${format === 'gbk' ? 'GBK' : 'GB18030'} 无法无损编码该文本，请选择其他编码`),
      );
    }
  });

  it.each<[string, string, string | null, string | null]>([
    ['very basic', 's', '73', '73'],
    ['euro', '\u20ac', 'A2 E3', '80'],
    ['character', '\u4e02', '81 40', '81 40'],
    ['private use', '\ue4c6', 'A1 40', 'A1 40'],
    ['private use #2', '\ue4c5', 'FE FE', 'FE FE'],
    ['private use #3', '\ue5e5', null, null],
    ['a character beyond the BMP', '\u{1f4a9}', '94 39 DA 33', null],
    ['the ranges pointer special case', '\ue7c7', '81 35 F4 37', null],
    ['legacy ICU special case 1', '\ue7c8', '83 36 C8 30', null],
    ['legacy ICU special case 2', '\u2026', 'A1 AD', 'A1 AD'],
    ['legacy ICU special case 3', '\uff5e', 'A1 AB', 'A1 AB'],
    ['legacy WebKit case 1', '\u00a5', '81 30 84 36', null],
    ['legacy WebKit case 2', '\u22ef', '81 36 E5 38', null],
    ['legacy WebKit case 3', '\u301c', '81 39 A4 31', null],
  ])('%s (%j): gb18030 %s, GBK %s', (_, text, gb18030, gbk) => {
    for (const [format, expected] of [['gb18030', gb18030], ['gbk', gbk]] as const) {
      if (expected === null) expect(() => encodeStrictly(text, format)).toThrow(TypeError);
      else expect(encoded(text, format)).toBe(expected);
    }
  });

  it('write the first character of every range of the standard at its four-byte pointer', () => {
    const misplaced = standardRanges
      .map(([pointer, codePoint]) => [hex(fourBytes(pointer)), encoded(String.fromCodePoint(codePoint), 'gb18030')])
      .filter(([expected, actual]) => expected !== actual);
    expect(misplaced).toEqual([]);
    expect(standardRanges).toHaveLength(207);
  });

  it('encode every scalar value of the BMP so that the engine decodes it back, but U+E5E5 and the private-use 18', () => {
    const refused = new Set([0xe5e5, ...changedSequences.map(([, , privateUse]) => privateUse)]);
    const characters: string[] = [];
    for (let codePoint = 0x80; codePoint <= 0xffff; codePoint += 1) {
      if ((codePoint < 0xd800 || codePoint > 0xdfff) && !refused.has(codePoint)) characters.push(String.fromCharCode(codePoint));
    }
    const firstChange = (text: string, bytes: Uint8Array) => {
      const decoded = engineDecode([...bytes]);
      const index = [...text].findIndex((character, at) => decoded[at] !== character);
      return index < 0 && decoded.length === text.length ? null : text.codePointAt(index)?.toString(16);
    };
    const all = characters.join('');
    expect(firstChange(all, encodeStrictly(all, 'gb18030'))).toBeNull();
    // GBK writes the characters that gb18030 writes in two bytes: the 23,940 pointers less U+3000's second.
    const twoByte = characters.filter((character) => encodeStrictly(character, 'gb18030').length === 2).join('');
    expect(twoByte).toHaveLength(23939);
    expect(firstChange(twoByte, encodeStrictly(twoByte, 'gbk'))).toBeNull();
    expect(() => encodeStrictly('\ue5e5', 'gb18030')).toThrow(TypeError);
  }, sweep);
});
