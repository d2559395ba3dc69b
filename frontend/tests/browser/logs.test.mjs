// The logs page and the log export dialog, driven as a user would: against a stand-in desktop shell
// whose log the test writes (for the large logs and a save that the test holds), and against the
// in-page simulator for the browser download.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { describe, it } from 'node:test';
import { connect, eventually } from './support.mjs';
import { useBrowser } from './harness.mjs';
import { installLogShell, logShell, shellState } from './logShell.mjs';

const harness = useBrowser();

// Waits until the page has fetched the log twice more, so that a paused view had its chance to change.
async function waitForPolls(page) {
  const polls = async () => (await shellState(page)).calls.filter((call) => call === 'get_snapshot').length;
  const before = await polls();
  await eventually(async () => assert.equal((await polls()) >= before + 2, true));
}

// 250 system events and, between them, one warning and one error among the frames.
async function seedLog(page) {
  await page.evaluate(() => {
    const { add } = window.__logShell;
    for (let index = 1; index <= 250; index += 1) add('system', 'info', `事件 ${index}`);
    add('tx', 'info', '读取卡号', 'AA 05 10 00 15', 0x10);
    add('rx', 'warning', '无卡，请将卡片放入感应区', 'AA 05 90 01 94', 0x90);
    add('system', 'error', '串口读取超时');
  });
}

const dialog = (page) => page.locator('dialog.log-export-dialog');
const rows = (page) => page.locator('.log-table tbody tr');
const meta = (page) => page.locator('.logs-panel .section-meta').innerText();
const footer = (page) => page.locator('.log-footer > span').allTextContents();
const button = (page, name) => page.getByRole('button', { name, exact: true });

async function openLogsPage(page) {
  await page.locator('.sidebar .nav-item', { hasText: '通信日志' }).click();
  await page.locator('.logs-panel').waitFor();
}

async function chooseFilter(page, label) {
  await page.getByLabel('日志筛选').selectOption({ label });
}

async function openExport(page) {
  await button(page, '导出筛选日志').click();
  await dialog(page).waitFor();
  await eventually(async () => assert.equal(await page.locator('.log-export-location strong').innerText(), '/home/tester/下载'));
}

async function saveAndFinish(page, path) {
  await button(page, '保存日志').click();
  await eventually(async () => assert.equal((await shellState(page)).saving, true));
  const [save] = (await shellState(page)).saves.slice(-1);
  await logShell(page, 'finishSave', path);
  await page.locator('.log-export-success').waitFor();
  return save;
}

describe('logs page', () => {
  it('shows the newest 200 of 250 matching entries, filters, searches and exports them all', async () => {
    const { page, context, problems } = await harness.openPage({ initScript: installLogShell });
    await seedLog(page);
    await openLogsPage(page);
    await chooseFilter(page, '系统');
    await eventually(async () => assert.equal(await meta(page), '251 条'));
    assert.equal(await rows(page).count(), 200);
    assert.match(await rows(page).first().innerText(), /串口读取超时/);
    assert.match(await rows(page).nth(1).innerText(), /事件 250/);
    // Rows out of view are not rendered (content-visibility), so they have no innerText.
    assert.match(await rows(page).last().textContent(), /事件 52/);
    assert.deepEqual(await footer(page), ['显示最近 200 条 · 导出包含全部筛选记录', '敏感数据已隐藏']);

    await openExport(page);
    assert.equal(await page.locator('.log-export-heading p').innerText(), '251 条记录 · UTF-8 · .log');
    assert.equal(await page.locator('.log-export-scope strong').innerText(), '系统事件');
    const focused = await page.evaluate(() => document.activeElement?.className);
    assert.equal(focused, 'log-export-name');
    const save = await saveAndFinish(page, '/home/tester/下载/log.log');
    assert.match(save.filename, /^rx20-logs-\d{8}T\d{6}Z\.log$/);
    const lines = save.content.split('\r\n');
    assert.equal(lines[5], '记录数：251');
    assert.equal(lines.filter((line) => line.includes('] [SYS] [')).length, 251);
    assert.match(lines[8], /^\[2026-12-14T08:00:01\.000Z\] \[SYS\] \[INFO\] \[会话事件\] 事件 1$/);
    await button(page, '完成').click();
    await dialog(page).waitFor({ state: 'detached' });
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), '导出筛选日志');

    await chooseFilter(page, '异常');
    await eventually(async () => assert.equal(await rows(page).count(), 2));
    assert.match(await rows(page).first().innerText(), /串口读取超时[\s\S]*错误/);
    assert.match(await rows(page).nth(1).innerText(), /AA 05 90 01 94\s*读取卡号[\s\S]*注意/);

    await page.getByLabel('搜索日志').fill('   ');
    assert.equal(await rows(page).count(), 2);
    assert.equal(await meta(page), '2 条');
    await openExport(page);
    assert.equal(await page.locator('.log-export-scope strong').evaluate((element) => element.textContent), '异常 · 搜索：   ');
    assert.match(await page.locator('.log-export-preview pre').innerText(), /^筛选范围：异常 · 搜索： {3}$/m);
    await page.keyboard.press('Escape');
    await dialog(page).waitFor({ state: 'detached' });

    await page.getByLabel('搜索日志').fill('超时');
    assert.equal(await rows(page).count(), 1);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('keeps a paused view while entries arrive, and clearing ends the pause with an empty log', async () => {
    const { page, context, problems } = await harness.openPage({ initScript: installLogShell });
    await openLogsPage(page);
    await page.locator('.logs-panel .empty-state', { hasText: '暂无通信记录' }).waitFor();
    assert.equal(await button(page, '导出筛选日志').isDisabled(), true);
    assert.equal(await button(page, '清空日志').isDisabled(), true);

    await button(page, '暂停日志显示').click();
    await logShell(page, 'add', 'tx', 'info', '读取卡号', 'AA 00 10 00 10', 0x10);
    await eventually(async () => assert.equal(await button(page, '清空日志').isEnabled(), true));
    assert.equal(await button(page, '导出筛选日志').isDisabled(), true);
    assert.equal(await meta(page), '0 条 · 显示已暂停');

    await button(page, '恢复日志显示').click();
    await eventually(async () => assert.equal(await rows(page).count(), 1));
    assert.match(await rows(page).first().innerText(), /TX[\s\S]*AA 00 10 00 10\s*读取卡号[\s\S]*已发送/);
    await button(page, '暂停日志显示').click();
    await logShell(page, 'add', 'system', 'info', '连接已关闭');
    await waitForPolls(page);
    assert.equal(await rows(page).count(), 1);
    assert.equal(await meta(page), '1 条 · 显示已暂停');

    await button(page, '清空日志').click();
    await page.locator('.confirm-dialog h2', { hasText: '清空通信日志' }).waitFor();
    await button(page, '确认执行').click();
    await page.locator('.logs-panel .empty-state', { hasText: '暂无通信记录' }).waitFor();
    assert.equal(await meta(page), '0 条');
    assert.equal(await button(page, '暂停日志显示').isVisible(), true);
    assert.equal((await shellState(page)).calls.includes('clear_logs'), true);

    await logShell(page, 'add', 'system', 'info', '模拟卡片已放入');
    await eventually(async () => assert.equal(await rows(page).count(), 1));
    // A row drawn a moment ago has no inner text until the engine has found it in view.
    await eventually(async () =>
      assert.match(await rows(page).first().innerText(), /SYS[\s\S]*模拟卡片已放入[\s\S]*记录/));

    // A new entry is written into the row that stands at the top; the one below it is the new row.
    const top = await rows(page).first().elementHandle();
    await logShell(page, 'add', 'tx', 'info', '读取卡号', 'AA 00 10 00 10', 0x10);
    await eventually(async () => assert.equal(await rows(page).count(), 2));
    assert.equal(await top.evaluate((row) => row === document.querySelector('.log-table tbody tr')), true);
    assert.match(await rows(page).first().innerText(), /TX[\s\S]*AA 00 10 00 10/);
    assert.match(await rows(page).nth(1).innerText(), /模拟卡片已放入/);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('log export dialog', () => {
  it('ignores Escape and native closes while a save is pending, then closes and opens again', async () => {
    const { page, context, problems } = await harness.openPage({ initScript: installLogShell });
    await seedLog(page);
    await openLogsPage(page);
    await openExport(page);
    await button(page, '保存日志').click();
    await eventually(async () => assert.equal((await shellState(page)).saving, true));
    assert.equal(await button(page, '取消').isDisabled(), true);
    assert.equal(await button(page, '关闭日志导出').isDisabled(), true);

    // Chromium closes a modal dialog on a repeated Escape even when its cancel event is prevented.
    for (let press = 0; press < 3; press += 1) await page.keyboard.press('Escape');
    await page.locator('.log-export-name').evaluate((input) => input.closest('dialog').close());
    await page.waitForTimeout(150);
    assert.equal(await dialog(page).evaluate((element) => element.open && element.matches(':modal')), true);
    assert.equal(await page.locator('.log-export-actions [aria-busy="true"]').count(), 1);

    await logShell(page, 'finishSave', '/home/tester/下载/rx20 (1).log');
    await page.locator('.log-export-success', { hasText: '文件已保存' }).waitFor();
    assert.match(await page.locator('.log-export-success').innerText(), /\/home\/tester\/下载\/rx20 \(1\)\.log/);
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), '完成');
    await page.keyboard.press('Escape');
    await dialog(page).waitFor({ state: 'detached' });

    // Any other native close counts as closing, so the next export opens again.
    await openExport(page);
    await dialog(page).evaluate((element) => element.close());
    await dialog(page).waitFor({ state: 'detached' });
    await openExport(page);
    await page.keyboard.press('Escape');
    await dialog(page).waitFor({ state: 'detached' });
    assert.equal((await shellState(page)).saves.length, 1);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('refuses an invalid name before sending anything and shows a native failure unchanged', async () => {
    const { page, context, problems } = await harness.openPage({ initScript: installLogShell });
    await seedLog(page);
    await openLogsPage(page);
    await openExport(page);
    await page.locator('.log-export-name').fill('logs/today');
    await button(page, '保存日志').click();
    const error = page.locator('.log-export-error[role="alert"]');
    assert.equal(await error.innerText(), '请输入有效文件名（最多 80 个字符，不能包含路径或特殊符号）');
    assert.equal(await page.locator('.log-export-name').getAttribute('aria-describedby'), await error.getAttribute('id'));
    assert.equal((await shellState(page)).calls.includes('save_log_export'), false);

    await page.locator('.log-export-name').fill('  today.LOG ');
    await page.locator('.log-export-name').press('Enter');
    await eventually(async () => assert.equal((await shellState(page)).saves.length, 1));
    assert.equal((await shellState(page)).saves[0].filename, 'today.log');
    await logShell(page, 'failSave', '保存日志失败：磁盘空间不足');
    await eventually(async () => assert.equal(await error.innerText(), '保存日志失败：磁盘空间不足'));
    assert.equal(await page.locator('.log-export-name').inputValue(), '  today.LOG ');
    await eventually(async () =>
      assert.equal(await page.evaluate(() => document.activeElement?.className), 'log-export-name'));
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('offers a folder retry when the folder cannot be found, and drops an answer that comes after closing', async () => {
    const { page, context, problems } = await harness.openPage({ initScript: installLogShell, initArg: { holdFolder: true } });
    await seedLog(page);
    await openLogsPage(page);
    const folder = page.locator('.log-export-location strong');
    await button(page, '导出筛选日志').click();
    assert.equal(await folder.innerText(), '正在获取下载目录…');
    assert.equal(await button(page, '保存日志').isDisabled(), true);
    await logShell(page, 'refuseFolder', 0, '无法获取下载目录，请检查系统设置后重试');
    await eventually(async () =>
      assert.equal(await page.locator('.log-export-error').innerText(), '无法获取下载目录，请检查系统设置后重试'));
    assert.equal(await folder.innerText(), '正在获取下载目录…');
    assert.equal(await button(page, '保存日志').count(), 0);
    await page.locator('.log-export-name').press('Enter');
    await button(page, '重新获取保存位置').click();
    assert.equal(await page.locator('.log-export-error').count(), 0);
    await logShell(page, 'answerFolder', 1, '/home/tester/Downloads');
    await eventually(async () => assert.equal(await folder.innerText(), '/home/tester/Downloads'));
    assert.equal(await button(page, '保存日志').isEnabled(), true);
    await page.keyboard.press('Escape');
    await dialog(page).waitFor({ state: 'detached' });

    await button(page, '导出筛选日志').click();
    await button(page, '取消').click();
    await dialog(page).waitFor({ state: 'detached' });
    await button(page, '导出筛选日志').click();
    await logShell(page, 'answerFolder', 2, '/stale');
    await page.waitForTimeout(100);
    assert.equal(await folder.innerText(), '正在获取下载目录…');
    assert.equal((await shellState(page)).saves.length, 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('saves as a browser download whose file is the export text, outside the desktop shell', async () => {
    const { page, context, problems } = await harness.openPage({
      // Where each clicked link stood when it was clicked, and whether it is still in the document.
      initScript: () => {
        const clicked = [];
        window.__clickedLinks = () => clicked.map(({ link, parent }) => ({ parent, connected: link.isConnected }));
        const click = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function recordedClick() {
          clicked.push({ link: this, parent: this.parentNode === document.body ? 'body' : String(this.parentNode) });
          return click.call(this);
        };
      },
    });
    await connect(page);
    await openLogsPage(page);
    await eventually(async () => assert.equal((await rows(page).count()) >= 3, true));
    await button(page, '导出筛选日志').click();
    assert.equal(await dialog(page).getAttribute('aria-labelledby'), 'log-export-title');
    assert.equal(await page.getByRole('dialog', { name: '导出通信日志' }).count(), 1);
    assert.equal(await page.locator('.log-export-location strong').innerText(), '浏览器设置的下载目录');
    const preview = await page.locator('.log-export-preview pre').innerText();
    const count = Number((await page.locator('.log-export-heading p').innerText()).split(' ')[0]);
    await page.locator('.log-export-name').fill('浏览器导出');
    const [download] = await Promise.all([page.waitForEvent('download'), button(page, '保存日志').click()]);
    assert.equal(download.suggestedFilename(), '浏览器导出.log');
    const text = await readFile(await download.path(), 'utf8');
    assert.equal(text.endsWith('\r\n'), true);
    assert.equal(text.replaceAll('\r\n', '').includes('\n'), false);
    assert.equal(text.split('\r\n').slice(0, 24).join('\n').startsWith(preview), true);
    assert.equal(text.split('\r\n')[3], '设备：模拟设备 · SIMULATOR · 115200 baud · ID 00');
    assert.equal(text.split('\r\n')[5], `记录数：${count}`);
    assert.equal(text.split('\r\n').filter((line) => line.startsWith('[')).length, count);
    await page.locator('.log-export-success', { hasText: '已交给浏览器下载' }).waitFor();
    assert.match(await page.locator('.log-export-success').innerText(), /浏览器导出\.log/);
    assert.deepEqual(await page.evaluate(() => window.__clickedLinks()), [{ parent: 'body', connected: false }],
      'the download link was clicked in the document body and removed');
    await button(page, '完成').click();
    await dialog(page).waitFor({ state: 'detached' });
    assert.deepEqual(problems, []);
    await context.close();
  });
});
