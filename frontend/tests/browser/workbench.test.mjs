// The workbench as a user meets it in a plain browser, answered by the in-page simulator.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { useBrowser } from './harness.mjs';
import { connect, disconnect, eventually, expectToast } from './support.mjs';

const harness = useBrowser();

const panel = (page, label) => page.getByRole('region', { name: label });
const rowTexts = (page) => page.locator('.traffic-stream .traffic-row').allInnerTexts();

/** Chooses a mode and block on the workbench and applies it, waiting for the success toast. */
async function applyMode(page, mode, block) {
  await page.getByLabel('工作台自动模式').selectOption(String(mode));
  if (block !== undefined) await page.getByLabel('工作台目标块').fill(String(block));
  await page.getByRole('button', { name: '应用模式' }).click();
  await expectToast(page, '设置自动方式成功');
}

async function openConnected(options) {
  const opened = await harness.openPage(options);
  await connect(opened.page);
  return opened;
}

describe('workbench', () => {
  it('shows the card, reads it, decodes a data block, hides a trailer and copies a reading', async () => {
    const { page, context, problems } = await harness.openPage();
    const face = page.locator('.card-identity');
    assert.equal(await face.getAttribute('aria-label'), '等待识别卡片');
    assert.equal(await face.innerText(), '-- -- -- --');
    assert.equal(await page.getByRole('button', { name: '读取卡号', exact: true }).isDisabled(), true);
    assert.equal(await page.locator('.simulation-controls').count(), 0);
    assert.equal(await page.locator('.workbench-result').innerText().then((text) => text.includes('连接设备后开始观测')), true);

    await connect(page);
    // The simulated module reports the presented card by itself in mode 0.
    await eventually(async () => assert.equal(await face.getAttribute('aria-label'), '已识别卡片 ABAF45E0'));
    assert.equal(await face.innerText(), 'E0 45 AF AB');
    assert.match(await page.locator('.reader-values').innerText(), /卡号 DEC\s*2880390624[\s\S]*ATQA\s*04 00/);
    assert.equal(await page.locator('.simulation-controls').count(), 1);

    await page.getByRole('button', { name: '换一张卡' }).click();
    await eventually(async () => assert.notEqual(await face.getAttribute('aria-label'), '已识别卡片 ABAF45E0'));
    const readBefore = await page.locator('.reader-values').innerText();
    await page.getByRole('button', { name: '读取卡号', exact: true }).click();
    await expectToast(page, '读取卡号成功');
    await eventually(async () => assert.notEqual(await page.locator('.reader-values').innerText(), readBefore));
    // The line's end gives way under the toast that is still up: its text is read as it stands, not as drawn.
    assert.match(await page.locator('.workbench-result').textContent(), /操作成功[\s\S]*RX-20 · 翎鹬1号/);

    const decoder = panel(page, '最近块数据');
    assert.match(await decoder.innerText(), /等待接收/);
    await applyMode(page, 2, 1);
    await eventually(async () => assert.match(await decoder.locator('.decode-heading').innerText(), /块 \/ 页 1 · 16 字节/));
    const readings = decoder.locator('.byte-reading');
    assert.deepEqual(await readings.locator('.byte-reading-label').allInnerTexts(), ['HEX', 'GBK', 'UTF-8']);
    assert.match(await readings.nth(1).innerText(), /RX-20 QUILLMOT\s*尾部 2 个 NUL 已隐藏/);

    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await decoder.getByRole('button', { name: '复制 GBK 结果' }).click();
    await eventually(async () => assert.equal(await decoder.locator('.byte-copy-status').innerText(), '已复制'));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'RX-20 QUILLMOT');
    // The copy mark goes after 1,500 ms.
    await eventually(async () => assert.equal(await decoder.locator('.byte-copy-status').innerText(), ''), 4000);
    await decoder.getByLabel('隐藏尾部 NUL').uncheck();
    assert.match(await readings.nth(1).innerText(), /RX-20 QUILLMOT\\0\\0/);
    await decoder.getByRole('button', { name: '复制 UTF-8 结果' }).click();
    await eventually(async () => assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'RX-20 QUILLMOT\0\0'));
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new Error('denied'));
    });
    await decoder.getByRole('button', { name: '复制 HEX 结果' }).click();
    await eventually(async () => assert.equal(await decoder.locator('.byte-copy-status').innerText(), '无法访问剪贴板'));

    // Block 7 of the simulated S50 card is a sector trailer: never shown, not even its bytes.
    await applyMode(page, 2, 7);
    await eventually(async () => assert.match(await decoder.locator('.decode-heading').innerText(), /块 \/ 页 7 · 16 字节/));
    assert.match(await decoder.innerText(), /敏感块内容已隐藏[\s\S]*控制块或来源未知的数据不展示明文。/);
    assert.equal(await decoder.locator('.byte-inspector').count(), 0);
    assert.doesNotMatch(await decoder.innerText(), /FF FF FF/);

    await disconnect(page);
    assert.equal(await page.locator('.simulation-controls').count(), 0);
    assert.match(await decoder.innerText(), /等待接收/);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('filters, searches in both languages, pauses and follows the newest entry', async () => {
    const { page, context, problems } = await openConnected();
    const stream = panel(page, '实时串口通信');
    await eventually(async () => assert.ok((await rowTexts(page)).length >= 4));
    const readButton = page.getByRole('button', { name: '读取卡号', exact: true });
    await readButton.click();
    await expectToast(page, '读取卡号成功');

    const filter = page.getByLabel('实时通信筛选');
    await filter.selectOption('system');
    await eventually(async () => {
      const rows = await rowTexts(page);
      assert.ok(rows.length > 0 && rows.every((row) => /SYS/.test(row)), rows.join('|'));
    });
    await filter.selectOption('tx');
    assert.ok((await rowTexts(page)).every((row) => /TX/.test(row)));
    await filter.selectOption('all');

    const search = page.getByLabel('搜索实时通信');
    await search.fill('读取卡号');
    await eventually(async () => {
      const rows = await rowTexts(page);
      assert.ok(rows.some((row) => /TX/.test(row)) && rows.some((row) => /RX/.test(row)), rows.join('|'));
      assert.ok(rows.every((row) => row.includes('读取卡号')), rows.join('|'));
    });
    await search.fill('no such frame');
    await eventually(async () => assert.match(await stream.locator('.traffic-stream').innerText(), /无匹配记录/));

    await page.getByRole('button', { name: 'Switch to English' }).click();
    await page.getByLabel('Search live traffic').fill('read card id');
    await eventually(async () => {
      const rows = await rowTexts(page);
      assert.ok(rows.length >= 2 && rows.every((row) => row.includes('Read card ID')), rows.join('|'));
    });
    await page.getByRole('button', { name: '切换到中文' }).click();
    await search.fill('');

    // Paused: the counters still rise, the rows stay as they were until resumed.
    await page.getByRole('button', { name: '暂停实时通信' }).click();
    assert.equal(await stream.locator('.live-label').innerText(), '显示已暂停');
    const frozen = await rowTexts(page);
    const sent = Number(await stream.locator('.traffic-counter.tx b').innerText());
    await readButton.click();
    await expectToast(page, '读取卡号成功');
    await eventually(async () => assert.equal(Number(await stream.locator('.traffic-counter.tx b').innerText()), sent + 1));
    assert.deepEqual(await rowTexts(page), frozen);
    await page.getByRole('button', { name: '恢复实时通信' }).click();
    await eventually(async () => assert.notDeepEqual(await rowTexts(page), frozen));
    assert.equal(await stream.locator('.live-label').innerText(), '实时接收');

    // Selection holds while new entries arrive; "跟随最新" returns to the newest non-system entry.
    const detail = stream.locator('.traffic-detail');
    const oldest = stream.locator('.traffic-row').last();
    const oldestStamp = await oldest.locator('.traffic-stamp .mono').innerText();
    await oldest.click();
    assert.equal(await oldest.getAttribute('aria-pressed'), 'true');
    assert.match(await detail.innerText(), new RegExp(`选中报文\\s*${oldestStamp.replace('.', '\\.')}`));
    await readButton.click();
    await expectToast(page, '读取卡号成功');
    assert.match(await detail.innerText(), new RegExp(oldestStamp.replace('.', '\\.')));
    await page.getByRole('button', { name: '跟随最新' }).click();
    const newest = await stream.locator('.traffic-row:not(.system)').first().locator('.traffic-stamp .mono').innerText();
    assert.match(await detail.innerText(), new RegExp(`最近报文\\s*${newest.replace('.', '\\.')}`));
    assert.equal(await stream.locator('.traffic-row[aria-pressed="true"]').count(), 1);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('writes arriving entries into the rows it already has instead of building new ones', async () => {
    const { page, context, problems } = await openConnected();
    await eventually(async () => assert.ok((await rowTexts(page)).length >= 4));
    // The row elements and their texts, read at one moment.
    const rowsBefore = await page.evaluateHandle(() => [...document.querySelectorAll('.traffic-stream .traffic-row')]);
    const textsBefore = await rowsBefore.evaluate((rows) => rows.map((row) => row.innerText));

    await page.getByRole('button', { name: '读取卡号', exact: true }).click();
    await expectToast(page, '读取卡号成功');
    await eventually(async () => assert.notEqual((await rowTexts(page))[0], textsBefore[0]));
    const texts = await rowTexts(page);
    const arrived = texts.indexOf(textsBefore[0]);
    assert.ok(arrived > 0, texts.join('|'));
    const kept = await page.evaluate((before) => {
      const now = [...document.querySelectorAll('.traffic-stream .traffic-row')];
      return before.every((row, place) => now[place] === row);
    }, rowsBefore);
    assert.equal(kept, true, 'every row that was there still stands in its place');
    assert.deepEqual(texts.slice(arrived), textsBefore.slice(0, texts.length - arrived));
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('keeps the drafts to the stored configuration and raises the gain egg only when the user moves to 7', async () => {
    const { page, context, problems } = await openConnected({
      initScript: () => {
        window.__eggs = 0;
        new MutationObserver((records) => {
          for (const record of records) {
            for (const node of record.addedNodes) {
              if (node instanceof Element && node.matches('.gain-easter-egg')) window.__eggs += 1;
            }
          }
        }).observe(document, { childList: true, subtree: true });
      },
    });
    const slider = page.getByLabel('工作台天线增益');
    const eggs = () => page.evaluate(() => window.__eggs);
    // The simulated module stores gain 7: the configuration brings it, and raises nothing.
    await eventually(async () => assert.equal(await slider.inputValue(), '7'));
    assert.equal(await page.locator('.rf-control .control-heading').innerText(), '射频增益\n已保存 48 dB');
    assert.equal(await eggs(), 0);

    for (const key of ['ArrowLeft', 'ArrowRight', 'ArrowLeft', 'ArrowRight']) await slider.press(key);
    assert.equal(await slider.inputValue(), '7');
    assert.equal(await slider.getAttribute('aria-valuetext'), '档位 7，48 dB');
    await eventually(async () => assert.equal(await eggs(), 2));

    await slider.press('ArrowLeft');
    await page.getByRole('button', { name: '500 ms' }).click();
    assert.equal(await page.getByRole('button', { name: '500 ms' }).getAttribute('aria-pressed'), 'true');
    assert.equal(await page.getByLabel('工作台防重读时长').inputValue(), '500');
    await page.getByLabel('工作台自动模式').selectOption('2');
    assert.equal(await page.getByLabel('工作台目标块').isEnabled(), true);

    await disconnect(page);
    await connect(page);
    await eventually(async () => {
      assert.equal(await slider.inputValue(), '7');
      assert.equal(await page.getByLabel('工作台防重读时长').inputValue(), '0');
      assert.equal(await page.getByLabel('工作台自动模式').inputValue(), '0');
    });
    assert.equal(await page.getByLabel('工作台目标块').isDisabled(), true);
    assert.equal(await page.getByRole('button', { name: '无限期' }).getAttribute('aria-pressed'), 'true');
    assert.equal(await eggs(), 2);

    // Saved without a confirmation on this page.
    await page.getByLabel('工作台防重读时长').fill('1000');
    await page.getByRole('button', { name: '保存时长' }).click();
    await expectToast(page, '设置防重读时长成功');
    await eventually(async () => assert.equal(await page.locator('.reset-control .control-heading').innerText(), '防重读\n已保存 1000 ms'));
    assert.equal(await page.locator('dialog[open]').count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
