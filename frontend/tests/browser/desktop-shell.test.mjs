// The shell as it behaves inside the desktop shell, with a stand-in for the shell's script interface.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { installFakeShell } from './fakeShell.mjs';
import { useBrowser } from './harness.mjs';
import { eventually, expectToast } from './support.mjs';

const harness = useBrowser();

const openInShell = () => harness.openPage({ initScript: installFakeShell });
const steer = (page, body, arg) => page.evaluate(body, arg);
const callCount = (page, name) => steer(page, (command) => window.__fakeShell.count(command), name);

async function waitForCalls(page, name, more) {
  const start = await callCount(page, name);
  await eventually(async () => assert.ok((await callCount(page, name)) >= start + more), 15000);
}

const ports = [
  { name: 'COM10', kind: 'Serial', description: null },
  { name: 'COM2', kind: 'USB 0403:6001', description: 'USB Serial' },
  { name: 'COM3', kind: 'PCI', description: 'old entry' },
  { name: 'COM5', kind: 'USB 1A86:7523', description: 'USB-SERIAL CH340 (com5)' },
  { name: 'COM3', kind: 'Serial', description: '   ' },
];

async function optionTexts(page) {
  return page.locator('.serial-option .serial-option-copy').evaluateAll((elements) =>
    elements.map((element) => [...element.children].map((child) => child.textContent)));
}

describe('shell inside the desktop shell', () => {
  it('shows one toast for a run of failed polls, and again after a success', async () => {
    const { page } = await openInShell();
    await steer(page, () => { window.__fakeShell.state.snapshotFailure = { code: 'internal_error', message: '内部状态锁异常，请重新启动程序' }; });
    await expectToast(page, '内部状态锁异常，请重新启动程序', { error: true });
    await page.getByRole('button', { name: '关闭提示' }).click();
    await waitForCalls(page, 'get_snapshot', 4);
    assert.equal(await page.locator('.toast').count(), 0);

    await steer(page, () => { window.__fakeShell.state.snapshotFailure = null; });
    await waitForCalls(page, 'get_snapshot', 2);
    await steer(page, () => { window.__fakeShell.state.snapshotFailure = 'snapshot failed again'; });
    await expectToast(page, 'snapshot failed again', { error: true });
  });

  it('lists the ports once each, in numeric order, with their labels and kinds', async () => {
    const { page } = await openInShell();
    await steer(page, (list) => { window.__fakeShell.state.ports = list; }, ports);
    assert.equal(await page.getByLabel('连接方式').inputValue(), 'serial');
    await page.getByRole('button', { name: '刷新串口' }).click();
    await eventually(async () => assert.equal(await page.locator('.serial-label span').innerText(), '串口 · 4 个'));
    const trigger = page.getByRole('combobox', { name: '串口' });
    assert.equal(await trigger.innerText(), '请选择串口');
    await trigger.click();
    assert.deepEqual(await optionTexts(page), [
      ['请选择串口'],
      ['USB Serial (COM2)', 'USB 0403:6001'],
      ['COM3', 'Serial'],
      ['USB-SERIAL CH340 (com5)', 'USB 1A86:7523'],
      ['COM10', 'Serial'],
    ]);
    await page.getByRole('option', { name: /USB Serial \(COM2\)/ }).click();
    assert.equal(await page.locator('.serial-options').count(), 0);
    assert.equal(await trigger.innerText(), 'USB Serial (COM2)');
    assert.equal(await trigger.getAttribute('title'), 'USB Serial (COM2)');
  });

  it('is driven by the keyboard from the trigger', async () => {
    const { page } = await openInShell();
    await steer(page, (list) => { window.__fakeShell.state.ports = list; }, ports);
    await page.getByRole('button', { name: '刷新串口' }).click();
    await eventually(async () => assert.equal(await page.locator('.serial-label span').innerText(), '串口 · 4 个'));
    const trigger = page.getByRole('combobox', { name: '串口' });
    const active = () => page.locator('.serial-option[data-active]').innerText();
    await trigger.click();
    await page.getByRole('option', { name: /COM2/ }).click();
    await trigger.focus();
    await page.keyboard.press('ArrowDown');
    assert.equal(await trigger.getAttribute('aria-expanded'), 'true');
    assert.match(await active(), /^COM3/);
    await page.keyboard.press('End');
    assert.match(await active(), /^COM10/);
    await page.keyboard.press('ArrowDown');
    assert.match(await active(), /^COM10/);
    await page.keyboard.press('Home');
    assert.match(await active(), /^请选择串口/);
    await page.keyboard.press('ArrowUp');
    assert.match(await active(), /^请选择串口/);
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('.serial-options').count(), 0);
    assert.equal(await trigger.innerText(), 'COM10');
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('role')), 'combobox');

    await page.keyboard.press('ArrowUp');
    assert.match(await active(), /CH340/);
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.serial-options').count(), 0);
    await page.keyboard.press('Space');
    assert.equal(await page.locator('.serial-options').count(), 1);
    assert.match(await active(), /^COM10/);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Space');
    assert.equal(await page.locator('.serial-options').count(), 0);
    assert.equal(await trigger.innerText(), 'USB-SERIAL CH340 (com5)');
    await page.keyboard.press('Space');
    assert.equal(await page.locator('.serial-options').count(), 1);
    await page.locator('.page-heading').click();
    assert.equal(await page.locator('.serial-options').count(), 0);
    assert.equal(await trigger.innerText(), 'USB-SERIAL CH340 (com5)');
  });

  it('keeps a typed port as a manual entry, and keeps the last list when a scan fails', async () => {
    const { page } = await openInShell();
    await steer(page, (list) => { window.__fakeShell.state.ports = list; }, ports.slice(0, 2));
    await page.getByRole('button', { name: '刷新串口' }).click();
    await eventually(async () => assert.equal(await page.locator('.serial-label span').innerText(), '串口 · 2 个'));
    await page.getByRole('button', { name: '手动输入' }).click();
    await page.getByLabel('手动串口').fill('COM42');
    await page.getByRole('button', { name: '返回列表' }).click();
    const trigger = page.getByRole('combobox', { name: '串口' });
    assert.equal(await trigger.innerText(), 'COM42');
    await trigger.click();
    assert.deepEqual((await optionTexts(page))[1], ['COM42', '未检测到 / 手动指定']);
    await page.keyboard.press('Escape');

    await steer(page, () => { window.__fakeShell.state.portsFailure = { code: 'serial_error', message: '串口错误：no ports' }; });
    await page.getByRole('button', { name: '刷新串口' }).click();
    const alert = page.locator('.serial-picker .number-error');
    await eventually(async () => assert.equal(await alert.innerText(), '串口扫描失败：串口错误：no ports，请刷新重试。'));
    await trigger.click();
    assert.equal((await optionTexts(page)).length, 4);
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.toast').count(), 0);

    await steer(page, (list) => {
      window.__fakeShell.state.portsFailure = null;
      window.__fakeShell.state.ports = list;
    }, [...ports.slice(0, 2), { name: 'COM42', kind: 'Serial', description: null }]);
    await page.getByRole('button', { name: '刷新串口' }).click();
    await alert.waitFor({ state: 'detached' });
    await trigger.click();
    assert.deepEqual((await optionTexts(page)).map((option) => option[0]), ['请选择串口', 'USB Serial (COM2)', 'COM10', 'COM42']);
  });

  it('scans while disconnected and idle: at once, on focus, not while connected, again after disconnecting', async () => {
    const { page } = await openInShell();
    await eventually(async () => assert.ok((await callCount(page, 'list_ports')) >= 1));
    await waitForCalls(page, 'list_ports', 1);
    const beforeFocus = await callCount(page, 'list_ports');
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    assert.equal(await callCount(page, 'list_ports'), beforeFocus + 1);

    await page.getByRole('button', { name: '手动输入' }).click();
    await page.getByLabel('手动串口').fill('   ');
    await page.getByRole('button', { name: '连接设备', exact: true }).click();
    await expectToast(page, '请选择或输入串口', { error: true });
    assert.equal(await callCount(page, 'connect_device'), 0);

    await page.getByLabel('手动串口').fill('COM7');
    await page.getByRole('button', { name: '连接设备', exact: true }).click();
    await expectToast(page, '串口连接成功');
    assert.equal(await page.locator('.connection-badge').innerText(), '设备在线');
    assert.match(await page.locator('.connection-summary').innerText(), /COM7\s*115200 · ID 00/);
    const whileConnected = await callCount(page, 'list_ports');
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await waitForCalls(page, 'get_snapshot', 8);
    assert.equal(await callCount(page, 'list_ports'), whileConnected);

    await page.getByRole('button', { name: '断开连接', exact: true }).click();
    await expectToast(page, '连接已断开');
    await eventually(async () => assert.equal(await callCount(page, 'list_ports'), whileConnected + 1));
  });

  it('leaves the strip as it was through a quick scan, and shows a scan that runs on', async () => {
    const { page } = await openInShell();
    await waitForCalls(page, 'list_ports', 1);
    // Every change in the strip but the refresh button's unavailability, which no style draws.
    const changes = await page.evaluate(async () => {
      const seen = [];
      const observer = new MutationObserver((records) => {
        for (const record of records) {
          if (record.attributeName !== 'aria-disabled') seen.push(`${record.type} ${record.attributeName ?? ''}`);
        }
      });
      observer.observe(document.querySelector('.connection-strip'),
        { subtree: true, childList: true, attributes: true, characterData: true });
      window.dispatchEvent(new Event('focus'));
      await new Promise((resolve) => setTimeout(resolve, 500));
      observer.disconnect();
      return seen;
    });
    assert.deepEqual(changes, []);

    await steer(page, () => { window.__fakeShell.state.portsDelayMs = 1500; });
    const refresh = page.getByRole('button', { name: '刷新串口' });
    await refresh.click();
    const scans = await callCount(page, 'list_ports');
    await eventually(async () => assert.match(await refresh.getAttribute('class'), /\bscanning\b/));
    assert.equal(await refresh.getAttribute('aria-disabled'), 'true');
    assert.equal(await refresh.locator('svg').getAttribute('class'), 'lucide lucide-refresh-cw spin');
    assert.equal(await page.getByRole('combobox', { name: '串口' }).innerText(), '正在扫描串口…');
    await refresh.click({ force: true });
    assert.equal(await callCount(page, 'list_ports'), scans);
    await eventually(async () => assert.equal(await refresh.getAttribute('aria-disabled'), null));
    assert.doesNotMatch(await refresh.getAttribute('class'), /\bscanning\b/);
  });

  it('minimises, maximises and restores the window and shows failures', async () => {
    const { page } = await openInShell();
    const controls = page.getByRole('group', { name: '窗口控制' });
    await controls.waitFor();
    await page.getByRole('button', { name: '最大化窗口' }).click();
    await page.getByRole('button', { name: '还原窗口' }).waitFor();
    assert.equal(await callCount(page, 'toggleMaximize'), 1);
    await steer(page, () => window.__fakeShell.resize(false));
    await page.getByRole('button', { name: '最大化窗口' }).waitFor();
    await steer(page, () => window.__fakeShell.resize(true));
    await page.getByRole('button', { name: '还原窗口' }).waitFor();

    await page.getByRole('button', { name: '最小化窗口' }).click();
    assert.equal(await callCount(page, 'minimize'), 1);
    await page.locator('.window-drag-handle').click({ button: 'right' });
    assert.equal(await callCount(page, 'startDragging'), 0);
    await page.locator('.window-drag-handle').click();
    assert.equal(await callCount(page, 'startDragging'), 1);

    await steer(page, () => { window.__fakeShell.state.windowFailure = 'not allowed'; });
    await page.getByRole('button', { name: '最小化窗口' }).click();
    await expectToast(page, '窗口操作失败：not allowed', { error: true });
    await page.getByRole('button', { name: '还原窗口' }).click();
    await eventually(async () => assert.equal(await page.getByRole('button', { name: '还原窗口' }).isEnabled(), true));
    await page.getByRole('button', { name: 'Switch to English' }).click();
    await expectToast(page, 'Window operation failed: not allowed', { error: true });
    await steer(page, () => { window.__fakeShell.state.windowFailure = null; });
    await page.getByRole('button', { name: 'Close window' }).click();
    assert.equal(await callCount(page, 'close'), 1);
  });
});
