// The byte composer and inspector on the component fixture page, driven as a user would.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { useBrowser } from './harness.mjs';
import { eventually } from './support.mjs';

const harness = useBrowser({ site: 'fixtures' });

describe('ByteComposer', () => {
  it('packs, switches formats through the bytes, refuses bad switches and hands its block back', async () => {
    const { page, context, problems } = await harness.openPage();
    const composer = page.locator('.byte-composer');
    const format = composer.getByLabel('写入内容编码');
    const text = composer.getByRole('textbox', { name: '转换内容' });
    const status = composer.locator('.byte-composer-status');
    const apply = composer.getByRole('button', { name: '应用到写入区' });
    const preview = () => composer.locator('.byte-grid .byte-cell:not(.byte-padding) .mono').allInnerTexts();

    assert.equal(await status.innerText(), '0 / 16 字节 · 补零 16 字节');
    assert.equal(await apply.isDisabled(), true);
    assert.equal(await page.locator('#composer-dirty').innerText(), 'false');

    await format.selectOption('utf-8');
    await text.fill('A'.repeat(17));
    assert.equal(await status.innerText(), '编码后为 17 字节，超过单块 16 字节，请缩短内容');
    assert.match(await status.getAttribute('class'), /byte-composer-error/);
    assert.equal(await text.getAttribute('aria-invalid'), 'true');
    assert.equal(await composer.locator('.byte-empty').innerText(), '数据格式无效');
    assert.equal(await apply.isDisabled(), true);
    assert.equal(await page.locator('#composer-dirty').innerText(), 'true');
    await composer.getByRole('button', { name: '清空转换内容' }).click();
    assert.equal(await text.inputValue(), '');

    await format.selectOption('hex');
    await text.fill('E4 BD A0');
    await format.selectOption('utf-8');
    assert.equal(await text.inputValue(), '你');
    // Between two text formats the text stays; GBK's encoder tables load on first need.
    await format.selectOption('gbk');
    assert.equal(await text.inputValue(), '你');
    await eventually(async () => assert.deepEqual(await preview(), ['C4', 'E3']));
    assert.equal(await status.innerText(), '2 / 16 字节 · 补零 14 字节');
    await format.selectOption('hex');
    assert.equal(await text.inputValue(), 'C4 E3');

    await text.fill('80');
    await format.selectOption('utf-8');
    assert.equal(await status.innerText(), '字节不是有效的 UTF-8 数据，请选择其他编码');
    assert.equal(await format.inputValue(), 'hex');
    assert.equal(await text.inputValue(), '80');

    await text.fill('41 42');
    await apply.click();
    assert.equal(await page.locator('#composer-block').innerText(), `41 42${' 00'.repeat(14)}`);
    await eventually(async () => assert.equal(await text.inputValue(), `41 42${' 00'.repeat(14)}`));
    assert.equal(await page.locator('#composer-dirty').innerText(), 'false');
    assert.equal(await status.innerText(), '16 / 16 字节 · 完整数据块');

    await page.locator('#feed-back').uncheck();
    await format.selectOption('ascii');
    assert.equal(await text.inputValue(), 'AB');
    await text.fill('RX');
    await apply.click();
    assert.equal(await composer.locator('.byte-applied').innerText(), '已应用');
    assert.equal(await page.locator('#composer-applies').innerText(), '2');
    assert.equal(await page.locator('#composer-dirty').innerText(), 'false');
    await text.fill('RX-');
    assert.equal(await composer.locator('.byte-applied').innerText(), '');
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('ByteComposer while its encoders load', () => {
  /** The fixture page with the encoders' chunk held back until `release` is called. */
  async function openHeldBack() {
    const { page, context, problems } = await harness.openPage();
    let release;
    const held = new Promise((resolve) => {
      release = resolve;
    });
    let requested = false;
    await page.route('**/legacyCoders-*.js', async (route) => {
      requested = true;
      await held;
      await route.continue();
    });
    const composer = page.locator('.byte-composer');
    return {
      page,
      context,
      problems,
      release,
      requested: () => requested,
      format: composer.getByLabel('写入内容编码'),
      text: composer.getByRole('textbox', { name: '转换内容' }),
      status: composer.locator('.byte-composer-status'),
      apply: composer.getByRole('button', { name: '应用到写入区' }),
      preview: () => composer.locator('.byte-grid .byte-cell:not(.byte-padding) .mono').allInnerTexts(),
    };
  }

  for (const [format, typed, bytes] of [
    ['gbk', '你好', ['C4', 'E3', 'BA', 'C3']],
    ['gbk', '€', ['80']],
    ['gb18030', '€', ['A2', 'E3']],
    ['utf-16be', 'AB', ['00', '41', '00', '42']],
    ['utf-16le', '读卡', ['FB', '8B', '61', '53']],
  ]) {
    it(`reads ${typed} typed right after choosing ${format} in ${format} once the encoders arrive`, async () => {
      const composer = await openHeldBack();
      await composer.format.selectOption(format);
      await composer.text.fill(typed);
      await eventually(async () => assert.equal(composer.requested(), true));
      assert.equal(await composer.format.inputValue(), format);
      assert.equal(await composer.apply.isDisabled(), true);
      assert.deepEqual(await composer.preview(), []);
      composer.release();

      await eventually(async () => assert.deepEqual(await composer.preview(), bytes));
      assert.equal(await composer.format.inputValue(), format);
      assert.equal(await composer.text.inputValue(), typed);
      assert.equal(await composer.status.innerText(), `${bytes.length} / 16 字节 · 补零 ${16 - bytes.length} 字节`);
      assert.equal(await composer.apply.isDisabled(), false);
      assert.deepEqual(composer.problems, []);
      await composer.context.close();
    });
  }

  it('converts a HEX text into GB18030 at once and packs it when they arrive', async () => {
    const composer = await openHeldBack();
    await composer.text.fill('A6 D9 FE 59');
    await composer.format.selectOption('gb18030');
    // The two sequences that GB18030-2022 gave to U+FE10 and U+9FB4 stay two bytes each, both ways.
    assert.equal(await composer.text.inputValue(), '\ufe10\u9fb4');
    assert.equal(await composer.apply.isDisabled(), true);
    composer.release();
    await eventually(async () => assert.deepEqual(await composer.preview(), ['A6', 'D9', 'FE', '59']));
    await composer.format.selectOption('gbk');
    assert.deepEqual(await composer.preview(), ['A6', 'D9', 'FE', '59']);
    await composer.format.selectOption('hex');
    assert.equal(await composer.text.inputValue(), 'A6 D9 FE 59');
    assert.deepEqual(composer.problems, []);
    await composer.context.close();
  });

  it('holds a GBK text, chosen back to HEX, until its encoder can turn it into bytes', async () => {
    const composer = await openHeldBack();
    await composer.format.selectOption('gbk');
    await composer.text.fill('你好');
    await composer.format.selectOption('hex');
    assert.equal(await composer.format.inputValue(), 'hex');
    assert.equal(await composer.text.getAttribute('readonly'), '');
    await composer.text.press('A');
    assert.equal(await composer.text.inputValue(), '你好');
    composer.release();
    await eventually(async () => assert.equal(await composer.text.inputValue(), 'C4 E3 BA C3'));
    assert.equal(await composer.format.inputValue(), 'hex');
    assert.equal(await composer.text.getAttribute('readonly'), null);
    assert.deepEqual(await composer.preview(), ['C4', 'E3', 'BA', 'C3']);
    assert.deepEqual(composer.problems, []);
    await composer.context.close();
  });
});

describe('ByteInspector', () => {
  it('keeps the formats in their fixed order and shows a failed decoding on its own line', async () => {
    const { page, context, problems } = await harness.openPage();
    const inspector = page.locator('#inspector .byte-inspector');
    const labels = () => inspector.locator('.byte-reading-label').allInnerTexts();
    assert.equal(await inspector.locator('.byte-toolbar').innerText().then((text) => text.startsWith('数据解码 5 字节')), true);
    assert.deepEqual(await labels(), ['HEX', 'GBK', 'UTF-8']);
    assert.match(await inspector.locator('.byte-reading').nth(1).innerText(), /RX€\s*尾部 2 个 NUL 已隐藏/);
    const utf8 = inspector.locator('.byte-reading').nth(2);
    assert.match(await utf8.getAttribute('class'), /byte-reading-invalid/);
    assert.match(await utf8.innerText(), /字节不是有效的 UTF-8 数据，请选择其他编码/);
    assert.equal(await inspector.getByRole('button', { name: '复制 UTF-8 结果' }).isDisabled(), true);

    const formats = inspector.getByRole('group', { name: '查看编码' });
    await formats.getByLabel('ASCII').check();
    await formats.getByLabel('Base64').check();
    assert.deepEqual(await labels(), ['HEX', 'UTF-8', 'GBK', 'ASCII', 'Base64']);
    assert.match(await inspector.locator('.byte-reading').nth(3).innerText(), /包含超出 ASCII 范围（00-7F）的字节/);
    assert.match(await inspector.locator('.byte-reading').nth(4).innerText(), /UliAAAA=/);
    await formats.getByLabel('UTF-8').uncheck();
    assert.deepEqual(await labels(), ['HEX', 'GBK', 'ASCII', 'Base64']);
    for (const label of ['HEX', 'GBK', 'ASCII', 'Base64']) await formats.getByLabel(label, { exact: true }).uncheck();
    assert.equal(await inspector.locator('.byte-empty').innerText(), '未选择编码');
    assert.deepEqual(problems, []);
    await context.close();
  });
});
