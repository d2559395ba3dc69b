// The memory page in the real window: a whole-card read from a module on a pseudo-terminal, one that
// another card ends, and the memory dump offered as a download that lands in the Downloads folder, or
// says why it could not.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { artefact, downloads, invoke, openProgram, pageControls, screenshot, startModule, until } from './harness/harness.mjs';

const card = '5A17C0DE';
// The card image of fake_module.py: block b holds the bytes 16 b to 16 b + 15, modulo 256.
const blockImage = (block) => Array.from({ length: 16 }, (_, index) => (block * 16 + index) % 256);
const littleEndianUid = card.match(/../g).reverse().join('');

describe('the memory page in the window', () => {
  let program;
  let module;
  let session;

  const config = (port) => ({ port, baudRate: 115200, address: 0, timeoutMs: 1500, simulation: false, simulationProductMode: 0, profile: 'current' });

  before(async () => {
    module = await startModule({ card });
    program = await openProgram();
    ({ session } = program);
    module.watch(program.pid);
    await invoke(session, 'connect_device', { config: config(module.port) });
    assert.equal(await module.next('the settings request'), 'request 0x31');
  });

  after(async () => {
    await program?.close();
    await module?.stop();
  });

  it('reads all 64 blocks of the module\'s card, showing the progress, and exports them into Downloads', async () => {
    const { button, press, showPage, toast, waitForText } = pageControls(session);
    await showPage('数据块');
    await waitForText('//*[contains(@class, "connection-badge")]', '设备在线', 'the online badge');
    // Every progress text the bar shows, however briefly.
    await session.execute(`window.__progressSeen = new Set();
      new MutationObserver(() => {
        const bar = document.querySelector('.batch-progress span');
        if (bar) window.__progressSeen.add(bar.textContent);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
      return null;`);
    await press(button('读取整卡'), 'the whole-card read');
    await toast('读取完成，已读取 64 个块');
    assert.equal(await module.next('the automatic-mode change'), 'request 0x2e');
    for (let block = 0; block < 64; block += 1) assert.equal(await module.next(`the read of block ${block}`), 'request 0x11');
    const seen = await session.execute('return [...window.__progressSeen]');
    // React may draw two quick steps as one on a loaded machine, so no single step is required:
    // the bar counts up through the 64 blocks, shown more than once.
    const steps = seen.map((text) => Number(/^正在读取 (\d+) \/ 64$/.exec(text)?.[1] ?? Number.NaN));
    assert.ok(steps.length >= 2 && steps.every((step, index) => step >= 0 && step < 64 && (index === 0 || step > steps[index - 1])),
      `progress shown: ${seen.join(', ')}`);
    await waitForText('//*[contains(@class, "memory-map-heading")]//span', '64 / 64 已读', 'the read count');
    await screenshot(artefact('memory-whole-card.png'));

    const before = new Set(existsSync(downloads) ? readdirSync(downloads) : []);
    await press(button('导出已读数据（不含控制块）'), 'the export');
    let saved = '';
    await until(() => {
      saved = (existsSync(downloads) ? readdirSync(downloads) : []).find((name) => !before.has(name) && /^rx20-memory-\d+\.json$/.test(name)) ?? '';
      return saved !== '' && readFileSync(path.join(downloads, saved), 'utf8').endsWith('}');
    }, 'the memory dump in the Downloads folder');
    await toast(`已保存到下载文件夹：${saved}`);
    const dump = JSON.parse(readFileSync(path.join(downloads, saved), 'utf8'));
    const dataBlocks = [...Array(64).keys()].filter((block) => block % 4 !== 3);
    assert.deepEqual(dump.blocks.map((entry) => entry.block), dataBlocks);
    for (const entry of dump.blocks) {
      assert.deepEqual(entry.data, blockImage(entry.block), `block ${entry.block}`);
      assert.equal(entry.uid, littleEndianUid);
    }
  });

  it('says why a dump could not be saved when the Downloads folder is a plain file', async () => {
    const { button, press } = pageControls(session);
    const folderAside = `${downloads}.aside`;
    mkdirSync(downloads, { recursive: true });
    renameSync(downloads, folderAside);
    writeFileSync(downloads, 'not a folder');
    try {
      await press(button('导出已读数据（不含控制块）'), 'the export');
      let shown = '';
      await until(async () => {
        shown = await session.execute('return document.querySelector(".toast.error span")?.textContent ?? ""');
        return shown !== '';
      }, 'the error toast of the refused download');
      const folder = downloads.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
      assert.match(shown, new RegExp(`^文件未能保存：无法创建下载文件夹 ${folder}（.+）。$`));
      assert.equal(readFileSync(downloads, 'utf8'), 'not a folder');
    } finally {
      rmSync(downloads);
      renameSync(folderAside, downloads);
    }
  });

  it('ends a whole-card read when another card answers at block 10, keeping blocks 0 to 9 of the first card', async () => {
    const { button, press, showPage, toast, waitForText } = pageControls(session);
    // Through the window's bridge the snapshots come a little after the reads they follow.
    const swapping = await startModule({ card: '0BADF00D', swapAt: { block: 10, card: 'C0FFEE01' } });
    try {
      swapping.watch(program.pid);
      await invoke(session, 'disconnect_device');
      await invoke(session, 'connect_device', { config: config(swapping.port) });
      assert.equal(await swapping.next('the settings request'), 'request 0x31');
      await showPage('数据块');
      await press(button('读取整卡'), 'the whole-card read');
      await toast('检测到卡片变更，批量读取已停止');
      // Once the workbench shows the new card, the page has taken in a snapshot after the batch.
      await showPage('读卡工作台');
      await until(async () => (await session.find('//*[@role="img" and @aria-label="已识别卡片 01EEFFC0"]')) !== null,
        'the new card on the workbench');
      await showPage('数据块');
      await waitForText('//*[contains(@class, "memory-map-heading")]//span', '10 / 64 已读', 'the read count');
      const marked = await session.execute(
        'return [...document.querySelectorAll(".block-cell.has-data")].map((cell) => cell.getAttribute("aria-label"))');
      assert.deepEqual(marked, [...Array(10).keys()].map((block) => `选择块 ${block}`));
    } finally {
      await invoke(session, 'disconnect_device');
      await swapping.stop();
    }
  });
});
