// The logs page's export in the real window: the core writes the file into the Downloads folder,
// numbering a second file of the same name; a name the dialog refuses never reaches the core.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { artefact, downloads, openProgram, pageControls, screenshot, until } from './harness/harness.mjs';

const dialogPath = '//dialog[contains(@class, "log-export-dialog")]';
const namePath = `${dialogPath}//input[contains(@class, "log-export-name")]`;

describe('the log export in the real window', () => {
  let program;
  let session;
  let page;

  before(async () => {
    mkdirSync(downloads, { recursive: true });
    program = await openProgram();
    ({ session } = program);
    page = pageControls(session);
  });

  after(() => program?.close());

  // Types over the whole field. WebDriver's clear empties the field behind React's back, so a render
  // in between would bring the old name back; typed keys over a selection go through React.
  const typeName = async (name) => {
    const input = await page.control(namePath, 'the file-name field');
    await session.evaluate('async () => document.querySelector(".log-export-name").select()');
    await session.type(input, name);
    await until(async () => (await session.property(input, 'value')) === name, `the file name "${name}" in its field`);
  };

  // Opens the export of the logs page and waits until the dialog knows its folder.
  const openExport = async () => {
    await page.press(page.button('导出筛选日志'), 'the export button');
    await page.waitForText(`${dialogPath}//*[contains(@class, "log-export-location")]//strong`, downloads, 'the Downloads folder');
  };

  const saveAs = async (name) => {
    await typeName(name);
    await page.press(`${dialogPath}${page.button('保存日志')}`, 'the save button');
    const shown = await page.waitForText(`${dialogPath}//*[contains(@class, "log-export-success")]//span`, /\.log$/, 'the saved path');
    await page.press(page.button('完成'), 'the done button');
    await until(async () => (await session.find(dialogPath)) === null, 'the dialog to close');
    return shown;
  };

  it('connects to the simulated module and shows its entries on the logs page', async () => {
    const { button, control, press, showPage, toast } = page;
    await control('//select[option[@value="simulation"]]', 'the connection kind');
    await session.click(await session.find('//select/option[@value="simulation"]'));
    await press(button('连接设备'));
    await toast('模拟设备已连接');
    await showPage('通信日志');
    await control('//table[contains(@class, "log-table")]//tbody/tr', 'a log row');
  });

  it('refuses an invalid name in the dialog before anything is sent', async () => {
    await openExport();
    await typeName('logs/today');
    await page.press(`${dialogPath}${page.button('保存日志')}`, 'the save button');
    await page.waitForText(`${dialogPath}//p[@role="alert"]`,
      '请输入有效文件名（最多 80 个字符，不能包含路径或特殊符号）', 'the name error');
    assert.deepEqual(readdirSync(downloads), []);
    await session.evaluate('async () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
    screenshot(artefact('log-export-refused.png'));
  });

  it('saves into the Downloads folder twice under one name, the second numbered', async () => {
    assert.equal(await saveAs('  现场记录.LOG '), path.join(downloads, '现场记录.log'));
    await openExport();
    assert.equal(await saveAs('现场记录'), path.join(downloads, '现场记录 (1).log'));

    assert.deepEqual(readdirSync(downloads).sort(), ['现场记录 (1).log', '现场记录.log']);
    for (const name of readdirSync(downloads)) {
      const text = readFileSync(path.join(downloads, name), 'utf8');
      const lines = text.split('\r\n');
      assert.equal(lines[0], '翎鹬1号 · RX-20 通信日志');
      assert.match(lines[3], /^设备：模拟设备 · .+ · 115200 baud · ID 00$/);
      assert.equal(lines.at(-1), '');
      assert.equal(lines.filter((line) => line.startsWith('[')).length, Number(/^记录数：(\d+)$/.exec(lines[5])[1]));
    }
  });
});
