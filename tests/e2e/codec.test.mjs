// The block codec in the real window: the byte composer of the memory page, and GBK and GB18030
// encoding every two-byte sequence that the window's own decoder reads back to its bytes.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { binary, openProgram, pageControls, until } from './harness/harness.mjs';

const textArea = '//div[contains(@class, "byte-composer")]//textarea';
// The front end that the test build embeds, as the build tree holds it.
const embeddedAssets = path.join(path.dirname(binary), 'src/shell/common/frontend-dist/assets');

describe('the block codec in the window', () => {
  let program;
  let session;

  before(async () => {
    program = await openProgram();
    ({ session } = program);
  });

  after(() => program?.close());

  it('keeps the two-byte forms of GB18030-2022 two bytes through the composer', async () => {
    const { button, control, press, showPage } = pageControls(session);
    // The window draws a select's list itself, out of WebDriver's reach: the choice is made as the list makes it.
    const chooseFormat = (value) => session.execute(`const select = document.querySelector('.byte-composer .byte-encoding-select');
      select.value = arguments[0];
      select.dispatchEvent(new Event('change', { bubbles: true }));
      return null;`, value);
    const preview = () => session.execute(`return [...document.querySelectorAll(
      '.byte-composer .byte-grid .byte-cell:not(.byte-padding) .mono')].map((cell) => cell.textContent);`);
    const text = async () => session.property(await control(textArea, 'the composer text'), 'value');
    await showPage('数据块');
    await press(button('编码输入'), 'the encoded input');
    const input = await control(textArea, 'the composer text');
    await session.command('POST', `/element/${input}/clear`, {});
    await session.type(input, 'A6 D9 FE 59');
    let typed = '';
    await until(async () => (typed = await text()) === 'A6 D9 FE 59', 'the typed HEX').catch((error) => {
      throw new Error(`${error.message}; the text: ${JSON.stringify(typed)}`);
    });
    await chooseFormat('gb18030');
    await until(async () => (await text()) === '\ufe10\u9fb4', 'the text in GB18030');
    assert.deepEqual(await preview(), ['A6', 'D9', 'FE', '59']);
    await chooseFormat('gbk');
    await until(async () => (await preview()).join(' ') === 'A6 D9 FE 59', 'the GBK bytes');
    await chooseFormat('hex');
    await until(async () => (await text()) === 'A6 D9 FE 59', 'the text back in HEX');
  });

  it('decodes each text anew, whatever a decoding before it failed on', async () => {
    const { button, control, press, showPage } = pageControls(session);
    const cell = (index) => `//input[@aria-label="字节 ${index}"]`;
    const setCell = async (index, value) => {
      const input = await control(cell(index), `byte ${index}`);
      await session.command('POST', `/element/${input}/clear`, {});
      await session.type(input, value);
    };
    const chooseFormat = (value) => session.execute(`const select = document.querySelector('.byte-composer .byte-encoding-select');
      select.value = arguments[0];
      select.dispatchEvent(new Event('change', { bubbles: true }));
      return null;`, value);
    const composed = () => session.execute(`return {
      text: document.querySelector('.byte-composer textarea').value,
      bytes: [...document.querySelectorAll('.byte-composer .byte-grid .byte-cell:not(.byte-padding) .mono')]
        .map((shown) => shown.textContent).join(' '),
    };`);
    const inspectorFormat = (label) => `//*[contains(@class, "byte-inspector")]//label[normalize-space()="${label}"]//input`;
    // Each block fails under the format, which the inspector shows; then the typed bytes are read in it.
    const cases = [
      { block: ['A0', '00'], typed: 'C4 E3', format: 'gbk', text: '你', bytes: 'C4 E3' },
      { block: ['B9', '14'], typed: '41', format: 'gbk', text: 'A', bytes: '41' },
      { block: ['81', '30', '81', '20'], typed: 'C4 E3 41', format: 'gb18030', text: '你A', bytes: 'C4 E3 41' },
    ];
    await showPage('数据块');
    // A draft left in the composer would hold the HEX cells: applying it leaves the editor free.
    await press(button('编码输入'), 'the encoded input');
    await press(button('应用到写入区'), 'the apply button');
    await press(inspectorFormat('GB18030'), 'the inspector\'s GB18030 line');
    for (const { block, typed, format, text, bytes } of cases) {
      await press(button('HEX'), 'the HEX editor');
      for (const [index, value] of block.entries()) await setCell(index, value);
      await until(async () => (await session.execute(
        `return [...document.querySelectorAll('.byte-reading-invalid .byte-reading-label')].map((label) => label.textContent)`,
      )).includes(format === 'gbk' ? 'GBK' : 'GB18030'), `the failed ${format} line of ${block.join(' ')}`);
      await press(button('编码输入'), 'the encoded input');
      const input = await control(textArea, 'the composer text');
      await session.command('POST', `/element/${input}/clear`, {});
      await session.type(input, typed);
      await until(async () => (await composed()).text === typed, 'the typed HEX');
      await chooseFormat(format);
      let shown;
      await until(async () => (shown = await composed()).text !== typed, `the text in ${format}`);
      assert.deepEqual(shown, { text, bytes }, `${typed} in ${format} after ${block.join(' ')}`);
      await press(button('应用到写入区'), 'the apply button');
      await chooseFormat('hex');
    }
  });

  it('writes every two-byte sequence that the window decodes back as those bytes, in GBK and GB18030', async () => {
    // The encoders' chunk is imported here as the page imports it.
    const chunk = readdirSync(embeddedAssets).find((name) => /^legacyCoders-.*\.js$/.test(name));
    assert.ok(chunk, `the encoders' chunk in ${embeddedAssets}`);
    const outcome = await session.evaluate(`async (chunk) => {
      const { encodeStrictly } = await import('/assets/' + chunk);
      const decoder = new TextDecoder('gb18030', { fatal: true });
      const hex = (bytes) => Array.from(bytes, (byte) => byte.toString(16).toUpperCase().padStart(2, '0')).join(' ');
      const exceptions = [];
      let sequences = 0;
      for (let lead = 0x81; lead <= 0xfe; lead += 1) {
        for (let trail = 0x40; trail <= 0xfe; trail += 1) {
          if (trail === 0x7f) continue;
          sequences += 1;
          const text = decoder.decode(Uint8Array.of(lead, trail));
          for (const format of ['gbk', 'gb18030']) {
            const bytes = hex(encodeStrictly(text, format));
            if (bytes !== hex([lead, trail])) exceptions.push(format + ' ' + hex([lead, trail]) + ' -> ' + bytes);
          }
        }
      }
      return { sequences, exceptions, vertical: decoder.decode(Uint8Array.of(0xa6, 0xd9)).codePointAt(0) };
    }`, chunk);
    assert.deepEqual(outcome, {
      value: {
        sequences: 23940,
        exceptions: ['gbk A2 E3 -> 80', 'gbk A3 A0 -> A1 A1', 'gb18030 A3 A0 -> A1 A1'],
        vertical: 0xfe10,
      },
    });
  });
});
