// The memory page in a plain browser against the in-page simulator, driven as a user would.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { describe, it } from 'node:test';
import { useBrowser } from './harness.mjs';
import { eventually } from './support.mjs';

const harness = useBrowser();

const firstBlock = 'RX-20 QUILLMOT';
const composedText = '你好RX';

/** Connects the simulated module and shows the memory page. */
async function openMemoryPage(viewport) {
  const opened = await harness.openPage(viewport ? { viewport } : {});
  const { page } = opened;
  await page.getByRole('button', { name: '连接设备', exact: true }).click();
  await page.locator('.connection-badge.online').waitFor();
  if ((viewport?.width ?? 1280) <= 760) await page.getByRole('button', { name: '打开导航' }).click();
  await page.getByRole('button', { name: '数据块', exact: true }).click();
  await page.locator('.memory-workspace').waitFor();
  return opened;
}

const button = (page, name) => page.getByRole('button', { name, exact: true });
const toastText = (page, text) => page.locator('.toast').filter({ hasText: text }).waitFor();
const idle = (page) => page.waitForFunction(() => !document.querySelector('[aria-busy="true"]'));
const cellValues = (page) => page.locator('.hex-editor input').evaluateAll((inputs) => inputs.map((input) => input.value));
const reading = (page, label) => page.locator('.memory-block-section .byte-reading').filter({ hasText: label }).first();

async function chooseBlock(page, block) {
  await button(page, `选择块 ${block}`).click();
  await page.locator('.memory-block-identity h2').filter({ hasText: `块 ${String(block).padStart(2, '0')}` }).waitFor();
}

async function readSelectedBlock(page) {
  await button(page, '读取块').click();
  await toastText(page, '读取数据块成功');
  await idle(page);
}

/**
 * Keeps the page's own simulator module (the chunk the page loaded) as `window.pageSimulator`, so
 * that a test can change how it answers.
 */
async function loadPageSimulator(page) {
  await page.evaluate(async () => {
    const chunk = performance
      .getEntriesByType('resource')
      .map((entry) => entry.name)
      .find((name) => /\/browserSimulator-[\w-]+\.js$/.test(name));
    if (!chunk) throw new Error('the page has not loaded its simulator');
    window.pageSimulator = await import(chunk);
  });
}

/**
 * Holds the simulated module's answer to the read of one block until released, so a batch read is
 * provably still running at that block. The page's simulator waits before taking the command; `swapCard` is the call behind the workbench's "换一张卡", which
 * that page disables while the batch runs.
 */
async function holdBlockRead(page, block) {
  await loadPageSimulator(page);
  await page.evaluate((heldBlock) => {
    const simulator = window.pageSimulator;
    const { prototype } = simulator.BrowserSimulator;
    const call = prototype.call;
    let release;
    const released = new Promise((resolve) => {
      release = resolve;
    });
    window.heldBlockRead = { reached: false, release, swapCard: () => simulator.simCall('simulate_next_card') };
    prototype.call = async function callAfterRelease(command, args) {
      if (command === 'execute_command' && args.request.command === 0x11 && args.request.parameters[0] === heldBlock) {
        prototype.call = call;
        window.heldBlockRead.reached = true;
        await released;
      }
      return call.call(this, command, args);
    };
  }, block);
  return {
    reached: () => page.waitForFunction(() => window.heldBlockRead.reached),
    swapCard: () => page.evaluate(() => window.heldBlockRead.swapCard()),
    release: () => page.evaluate(() => window.heldBlockRead.release()),
  };
}

/**
 * Answers every snapshot 20, 25 or 30 ms after it was taken, in turn, as the desktop window's
 * bridge may: the shell then draws a batch's end before its next snapshot arrives.
 */
async function delaySnapshots(page) {
  await loadPageSimulator(page);
  await page.evaluate(() => {
    const { prototype } = window.pageSimulator.BrowserSimulator;
    const call = prototype.call;
    let turn = 0;
    prototype.call = async function callWithLateSnapshots(command, args) {
      const answer = await call.call(this, command, args);
      if (command !== 'get_snapshot') return answer;
      const delayMs = [20, 25, 30][turn++ % 3];
      await new Promise((resolve) => setTimeout(resolve, delayMs));
      return answer;
    };
  });
}

describe('the memory page', () => {
  it('reads, composes, writes, reads in batches, and exchanges a block through a file', async () => {
    const { page, context, problems } = await openMemoryPage();

    // Block 0: the read works; everything that would change it is disabled.
    await chooseBlock(page, 0);
    await page.locator('.memory-block-identity .tag').filter({ hasText: '只读 · 制造商块' }).waitFor();
    for (const name of ['写入块', '预览写入帧', '填充零值']) assert.equal(await button(page, name).isDisabled(), true, name);
    assert.equal(await page.locator('.hex-editor input:disabled').count(), 16);
    assert.equal(await page.locator('.block-composer textarea').isDisabled(), true);
    assert.match(await button(page, '选择块 0').getAttribute('title'), /制造商块（只读）/);
    await readSelectedBlock(page);

    // Block 1 read: its text shows in the inspector.
    await chooseBlock(page, 1);
    await readSelectedBlock(page);
    assert.match(await reading(page, 'UTF-8').innerText(), new RegExp(firstBlock));
    assert.equal((await cellValues(page)).slice(0, 2).join(' '), '52 58');

    // A UTF-8 draft: choosing the page already shown keeps it and its guard.
    await page.getByRole('button', { name: '编码输入' }).click();
    await page.getByLabel('写入内容编码').selectOption('utf-8');
    await page.getByRole('textbox', { name: '转换内容' }).fill(composedText);
    await page.locator('.editor-toolbar').filter({ hasText: '编码草稿尚未应用' }).waitFor();
    await button(page, '数据块').click();
    assert.equal(await page.locator('dialog[open]').count(), 0);
    assert.equal(await page.getByRole('textbox', { name: '转换内容' }).inputValue(), composedText);
    await button(page, '写入块').click();
    await toastText(page, '请先应用编码内容到写入区，再预览或写入');
    assert.equal(await page.locator('dialog[open]').count(), 0);

    // Applied, written and read back.
    await button(page, '应用到写入区').click();
    await toastText(page, '编码内容已载入，尚未写入卡片');
    await page.locator('.editor-toolbar').filter({ hasText: '有未写入的修改' }).waitFor();
    assert.equal(await page.getByLabel('写入内容编码').inputValue(), 'hex');
    await button(page, '写入块').click();
    const dialog = page.locator('dialog[open]');
    await dialog.getByRole('heading', { name: '写入块 1' }).waitFor();
    assert.match(await dialog.locator('pre').innerText(), /^E4 BD A0 E5 A5 BD 52 58( 00){8}$/);
    await dialog.getByRole('button', { name: '确认执行' }).click();
    await toastText(page, '写入数据块成功');
    await idle(page);
    await page.getByRole('button', { name: 'HEX', exact: true }).click();
    await readSelectedBlock(page);
    assert.match(await reading(page, 'UTF-8').innerText(), new RegExp(composedText));

    // A trailer asks in danger style and can be cancelled.
    await chooseBlock(page, 3);
    await page.locator('.memory-block-section .inline-warning').waitFor();
    await button(page, '写入块').click();
    await dialog.getByRole('heading', { name: '写入块 3' }).waitFor();
    assert.equal(await dialog.locator('pre').innerText(), '扇区 0 · 控制块 3');
    assert.match(await dialog.getByRole('button', { name: '确认执行' }).getAttribute('class'), /btn-error/);
    await dialog.locator('.dialog-actions').getByRole('button', { name: '取消' }).click();
    assert.equal(await page.locator('dialog[open]').count(), 0);

    // The sector, then the whole card stopped during block 3, then the whole card.
    await button(page, '读取扇区').click();
    await toastText(page, '读取完成，已读取 4 个块');
    await idle(page);
    const sectorRows = await page.locator('.memory-sector-section .sector-data > div').allInnerTexts();
    assert.match(sectorRows[3], /控制块内容已隐藏/);
    assert.match(sectorRows[1], /E4 BD A0 E5 A5 BD 52 58/);
    const heldRead = await holdBlockRead(page, 3);
    await button(page, '读取整卡').click();
    await heldRead.reached();
    await page.locator('.batch-progress').filter({ hasText: '正在读取 3 / 64' }).waitFor();
    await button(page, '停止').click();
    await heldRead.release();
    await toastText(page, '已停止，已读取 4 个块');
    await idle(page);
    assert.equal(await page.locator('.batch-progress').count(), 0);
    await button(page, '读取整卡').click();
    await toastText(page, '读取完成，已读取 64 个块');
    await page.locator('.memory-map-heading').filter({ hasText: '64 / 64 已读' }).waitFor();
    assert.equal(await page.locator('.block-cell.has-data').count(), 64);

    // Export: every block but the trailers, in ascending order.
    const [download] = await Promise.all([page.waitForEvent('download'), button(page, '导出已读数据（不含控制块）').click()]);
    assert.match(download.suggestedFilename(), /^rx20-memory-\d+\.json$/);
    const exported = await readFile(await download.path(), 'utf8');
    const dump = JSON.parse(exported);
    assert.equal(dump.format, 'rx20-memory-v1');
    assert.deepEqual(dump.blocks.map((entry) => entry.block), [...Array(64).keys()].filter((block) => block % 4 !== 3));
    assert.match(exported, /^\{\n {2}"format": "rx20-memory-v1",\n {2}"blocks": \[\n {4}\{\n {6}"block": 0,/);

    // Import into block 1 over unwritten zeros: asked, loaded; the same file can be picked again.
    const picker = page.locator('input[type="file"]');
    const file = { name: 'dump.json', mimeType: 'application/json', buffer: Buffer.from(exported) };
    await chooseBlock(page, 1);
    await button(page, '填充零值').click();
    await picker.setInputFiles(file);
    await dialog.getByRole('heading', { name: '替换当前编辑内容？' }).waitFor();
    await dialog.getByRole('button', { name: '确认执行' }).click();
    await toastText(page, '块 1 已载入编辑器，尚未写入卡片');
    assert.equal((await cellValues(page)).slice(0, 6).join(' '), 'E4 BD A0 E5 A5 BD');
    await button(page, '填充零值').click();
    await picker.setInputFiles(file);
    await dialog.getByRole('button', { name: '确认执行' }).click();
    await page.waitForFunction(() => document.querySelector('.hex-editor input')?.value === 'E4');
    await picker.setInputFiles({ ...file, buffer: Buffer.alloc(128_001, 0x20) });
    await toastText(page, '文件超过 128 KB');

    assert.deepEqual(problems, []);
    await context.close();
  });

  for (const [answers, lateSnapshots] of [['at once', false], ['20–30 ms late', true]]) {
    it(`ends a whole-card read when another card answers, keeping the first card's readings (snapshots answered ${answers})`, async () => {
      const { page, context, problems } = await openMemoryPage();
      if (lateSnapshots) await delaySnapshots(page);
      const heldRead = await holdBlockRead(page, 10);
      await button(page, '读取整卡').click();
      await heldRead.reached();
      await page.locator('.batch-progress').filter({ hasText: '正在读取 10 / 64' }).waitFor();

      // Mid-batch the workbench offers no swap; the simulated card is changed under the read of block 10.
      await button(page, '读卡工作台').click();
      assert.equal(await button(page, '换一张卡').isDisabled(), true);
      await heldRead.swapCard();
      await button(page, '数据块').click();
      await page.locator('.batch-progress').filter({ hasText: '正在读取 10 / 64' }).waitFor();
      await heldRead.release();
      await page.locator('.toast.error').filter({ hasText: '检测到卡片变更，批量读取已停止' }).waitFor();
      await idle(page);
      assert.equal(await page.locator('.batch-progress').count(), 0);

      // The new card's reading of block 10 reached the workbench, not the read cache.
      await button(page, '读卡工作台').click();
      await page.getByRole('img', { name: '已识别卡片 DDCCBBAA' }).waitFor();
      await page.locator('.latest-data .decode-heading').filter({ hasText: '块 / 页 10 · 16 字节' }).waitFor();
      await button(page, '数据块').click();
      await page.locator('.memory-map-heading').filter({ hasText: '10 / 64 已读' }).waitFor();
      const readBlocks = await page.locator('.block-cell.has-data').evaluateAll((cells) => cells.map((cell) => cell.getAttribute('aria-label')));
      assert.deepEqual(readBlocks, [...Array(10).keys()].map((block) => `选择块 ${block}`));
      await chooseBlock(page, 9);
      const sectorRows = await page.locator('.memory-sector-section .sector-data > div').allInnerTexts();
      assert.deepEqual(sectorRows.map((row) => row.split(/\s+/).slice(1).join(' ')), [
        '00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00',
        '00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00',
        '尚未读取',
        '尚未读取',
      ]);
      assert.match(await page.locator('.memory-sector-section .record-origin').innerText(), /来源卡号\s+ABAF45E0/);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  it('reads four pages of a page card from a start page', async () => {
    const { page, context, problems } = await openMemoryPage();
    await page.getByRole('button', { name: '分页卡 / 连续读取' }).click();
    await page.locator('.memory-pages-section .empty-state').filter({ hasText: '尚未读取连续页' }).waitFor();
    const start = page.getByLabel('起始页', { exact: true });
    await start.fill('');
    await button(page, '读取连续页').click();
    await toastText(page, '页号必须为 0–255 的整数');
    await start.fill('1');
    await button(page, '读取连续页').click();
    await toastText(page, '连续页读取成功');
    const rows = await page.locator('.memory-pages-section .sector-data > div').allInnerTexts();
    assert.deepEqual(rows.map((row) => row.split(/\s+/)[0]), ['+0', '+1', '+2', '+3']);
    assert.match(rows[0], /52 58 2D 32/);
    assert.match(await page.locator('.memory-pages-section .record-origin').innerText(), /起始页 1 · 卡号 ABAF45E0/);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('a whole-card read with block 1 in an untouched editor', () => {
  it('shows the block as read in the editor, the inspector and the sector alike', async () => {
    const { page, context, problems } = await openMemoryPage();
    await button(page, '读取整卡').click();
    await toastText(page, '读取完成，已读取 64 个块');
    await idle(page);
    await page.locator('.editor-toolbar').filter({ hasText: /读取于 \d\d:\d\d:\d\d/ }).waitFor();
    assert.equal((await cellValues(page)).join(' '), '52 58 2D 32 30 20 51 55 49 4C 4C 4D 4F 54 00 00');
    assert.match(await reading(page, 'UTF-8').innerText(), new RegExp(firstBlock));
    assert.match((await page.locator('.memory-sector-section .sector-data > div').allInnerTexts())[1], /52 58 2D 32 30/);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('a read on the memory page in automatic mode 0', () => {
  // The simulated module reports the card by itself before every snapshot: the read's own answer is what brings the block.
  for (const [what, read, heading] of [
    ['a block read', (page) => readSelectedBlock(page), '块 / 页 1 · 16 字节'],
    ['a page read', async (page) => {
      await page.getByRole('button', { name: '分页卡 / 连续读取' }).click();
      await page.getByLabel('起始页', { exact: true }).fill('2');
      await button(page, '读取连续页').click();
      await toastText(page, '连续页读取成功');
    }, '块 / 页 2 · 16 字节'],
  ]) {
    it(`brings ${what} to the workbench's decoder`, async () => {
      const { page, context, problems } = await openMemoryPage();
      await read(page);
      await button(page, '读卡工作台').click();
      const shown = page.getByRole('region', { name: '最近块数据' }).locator('.decode-heading .muted');
      await eventually(async () => assert.equal(await shown.innerText(), heading));
      // Later snapshots, each with a report of the same card, keep it.
      await page.waitForTimeout(1000);
      assert.equal(await shown.innerText(), heading);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});

describe('the memory map in narrow windows', () => {
  it('is always open in a window of 950 x 700 that the page fills', async () => {
    const { page, context } = await openMemoryPage({ width: 950, height: 700 });
    assert.equal(await page.locator('.memory-map-toggle').isVisible(), false);
    assert.equal(await page.locator('.memory-map-panel').isVisible(), true);
    const mapBox = await page.locator('.memory-map').boundingBox();
    const blockBox = await page.locator('.memory-block-section').boundingBox();
    assert.ok(blockBox.x > mapBox.x + mapBox.width, 'the block section stands beside the map');
    const scrolls = await page.evaluate(() => {
      const main = document.getElementById('main-content');
      return main.scrollHeight > main.clientHeight + 1;
    });
    assert.equal(scrolls, false, 'the page fills the window without scrolling');
    await context.close();
  });

  it('collapses into its toggle at 1,000 x 580, keeps its read marks through the toggle and gives the focus back after a choice', async () => {
    const { page, context } = await openMemoryPage({ width: 1000, height: 580 });
    const toggle = page.locator('.memory-map-toggle');
    assert.equal(await toggle.isVisible(), true);
    assert.equal(await page.locator('.memory-map-panel').isVisible(), false);
    assert.equal(await toggle.getAttribute('aria-label'), '展开存储映射');
    await button(page, '读取扇区').click();
    await toastText(page, '读取完成，已读取 4 个块');
    await idle(page);
    await page.locator('.memory-map-progress').filter({ hasText: '4 / 64 已读' }).waitFor();
    await toggle.click();
    assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
    assert.equal(await toggle.getAttribute('aria-label'), '收起存储映射');
    // The toggle redraws the map alone; what was read stays counted and marked.
    assert.equal(await page.locator('.memory-map-progress').innerText(), '4 / 64 已读');
    assert.equal(await page.locator('.memory-map-heading .section-meta').textContent(), '4 / 64 已读');
    assert.equal(await page.locator('.block-cell.has-data').count(), 4);
    assert.match(await button(page, '选择块 1').getAttribute('title'), /· 已读取$/);
    await button(page, '选择块 9').click();
    await page.waitForFunction(() => document.activeElement?.classList.contains('memory-map-toggle'));
    assert.equal(await page.locator('.memory-map-panel').isVisible(), false);
    assert.match(await toggle.innerText(), /扇区 02 · 块 09/);
    await context.close();
  });
});
