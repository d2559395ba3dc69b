import { describe, expect, it } from 'vitest';
import { translationEntries } from './dictionary';
import { placeholderPatterns, translateText } from './translate';

const en = (text: string) => translateText(text, 'en');
const placeholderPattern = /\{\d\}/g;

describe('the dictionary', () => {
  it('holds 486 unique keys, 38 of them with placeholders', () => {
    const keys = translationEntries.map(([key]) => key);
    expect(keys).toHaveLength(486);
    expect(new Set(keys).size).toBe(486);
    expect(keys.filter((key) => key.search(placeholderPattern) >= 0)).toHaveLength(38);
    expect(placeholderPatterns).toHaveLength(38);
  });

  it('has keys in normal form that hold Chinese text, and values with the same placeholders', () => {
    for (const [key, english] of translationEntries) {
      expect(key, key).toBe(key.trim().replace(/\s+/g, ' '));
      expect(key, key).toMatch(/[\u3400-\u9fff]/);
      const keyPlaceholders = key.match(placeholderPattern) ?? [];
      expect(keyPlaceholders, key).toEqual([...keyPlaceholders].sort());
      expect((english.match(placeholderPattern) ?? []).sort(), key).toEqual(keyPlaceholders);
    }
  });
});

describe('translateText', () => {
  it('returns every text unchanged in Chinese', () => {
    expect(translateText('读取卡号', 'zh-CN')).toBe('读取卡号');
    expect(translateText('  读取卡号 ', 'zh-CN')).toBe('  读取卡号 ');
  });

  it.each([
    ['读取卡号', 'Read card ID'],
    ['  读取卡号 ', '  Read card ID '],
    ['读取\n  卡号', '读取\n  卡号'],
    ['已保存：', 'Saved: '],
    ['Key A：6 字节 Key B：6 字节', 'Key A: 6 bytes  Key B: 6 bytes'],
    ['Key A：6   字节\tKey B：6 字节', 'Key A: 6 bytes  Key B: 6 bytes'],
    ['翎鹬1号 · RX-20', 'Quillmot No. 1 · RX-20'],
  ])('looks up the normal form of %j', (text, english) => {
    expect(en(text)).toBe(english);
  });

  it.each([
    ['读取卡号成功', 'Read card ID succeeded'],
    ['增益档位必须为 0–7 的整数', 'Gain level must be an integer from 0 to 7'],
    ['块 12：已读取', 'Block 12: Read'],
    ['块 12', 'Block 12'],
    ['请输入 0–255 的整数', 'Enter an integer from 0 to 255'],
    ['扇区 3 · 控制块 15', 'Sector 3 · Trailer 15'],
    ['自动读数据块 · 块 / 页 8', 'Auto-read data block · Block / page 8'],
    ['窗口操作失败：拒绝访问', 'Window operation failed: 拒绝访问'],
    [' 搜索：读取卡号 ', ' Search: Read card ID '],
    ['· 2 个', '· 2 ports'],
    ['· 1 个', '· 1 port'],
  ])('fills placeholder patterns in %j', (text, english) => {
    expect(en(text)).toBe(english);
  });

  it('tries the longest pattern first', () => {
    const literalLengths = placeholderPatterns.map(({ key }) => key.replace(placeholderPattern, '').length);
    expect(literalLengths).toEqual([...literalLengths].sort((a, b) => b - a));
    // Equal lengths keep dictionary order.
    const keys = placeholderPatterns.map(({ key }) => key);
    expect(keys.indexOf('{0}必须为 {1}–{2} 的整数')).toBeLessThan(keys.indexOf('扇区 {0} · 数据块'));
    expect(keys.indexOf('扇区 {0} · 数据块')).toBeLessThan(keys.indexOf('请输入 {0}–{1} 的整数'));
    // "块 {0}：{1}" must win over the shorter "块 {0}", which would also match.
    expect(en('块 5：制造商块（只读）')).toBe('Block 5: Manufacturer block (read-only)');
  });

  it('nests patterns at most four deep', () => {
    expect(en('读取卡号成功成功成功成功')).toBe('Read card ID succeeded succeeded succeeded succeeded');
    expect(en('读取卡号成功成功成功成功成功')).toBe('读取卡号成功 succeeded succeeded succeeded succeeded');
  });

  it.each(['COM3', 'E0 45 AF AB', 'Ready', '请先连接设备', '', '   '])('leaves %j unchanged', (text) => {
    expect(en(text)).toBe(text);
  });
});
