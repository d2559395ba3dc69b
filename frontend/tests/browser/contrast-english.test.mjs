// Contrast of every visible text against the colour composited behind it, in the four themes: the
// second product's page and every page in English with the in-page simulator connected, and, with
// the desktop shell's stand-in, the port list, the window controls and a log with errors.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { installFakeShell } from './fakeShell.mjs';
import { connect, eventually } from './support.mjs';
import { assertNone, measure, seedPreferences, visit } from './contrastProbe.mjs';
import { useBrowser } from './harness.mjs';

const harness = useBrowser();

describe('contrast in English, of the second product and in the desktop shell', () => {
  it('keeps the second product\'s page and every page in English at WCAG AA', async () => {
    const { page, context, problems } = await harness.openPage({ initScript: seedPreferences });
    const faults = [];
    await page.getByLabel('模拟产品').selectOption('1');
    await connect(page);
    await visit(page, '墨角蝉扩展');
    await measure(page, faults, 'product');
    await page.locator('.language-toggle').click();
    await eventually(async () => assert.equal(await page.locator('html').getAttribute('lang'), 'en'));
    for (const name of await page.locator('.sidebar nav .nav-item').allInnerTexts()) {
      await visit(page, name);
      await measure(page, faults, `English, ${name}`);
    }
    assertNone(faults);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('keeps the desktop shell\'s port list and window controls and a log with errors at WCAG AA', async () => {
    const { page, context, problems } = await harness.openPage({
      initScript: `(${installFakeShell})(); (${seedPreferences})();`,
    });
    await page.evaluate(() => {
      const { state } = window.__fakeShell;
      const at = Date.now();
      const entry = (id, direction, level, message, hex = '', command = null) =>
        ({ id, timestamp: at + id, direction, command, hex, message, level });
      state.ports = [{ name: '/dev/ttyUSB0', kind: 'USB 0403:6001', description: 'USB Serial' }, { name: '/dev/ttyS4', kind: 'Serial', description: null }];
      state.logs = [
        entry(1, 'tx', 'info', '读取卡号', '7F 04 00 10 14', 0x10),
        entry(2, 'rx', 'success', '操作成功', '7F 0A 00 90 00 04 00 E0 45 AF AB 3F', 0x90),
        entry(3, 'rx', 'warning', '无卡，请将卡片放入感应区', '7F 05 00 90 01 94', 0x90),
        entry(4, 'system', 'error', '串口读取超时'),
      ];
      state.stats = { tx: 1, rx: 2, errors: 1 };
    });
    const faults = [];
    await page.locator('.traffic-stream .traffic-row.system').waitFor();
    await page.getByRole('combobox', { name: '串口' }).click();
    await page.getByRole('listbox', { name: '可用串口' }).locator('.serial-option').first().waitFor();
    await measure(page, faults, 'desktop shell, workbench with an error, port list open');
    await page.keyboard.press('Escape');
    await visit(page, '通信日志');
    await page.locator('.log-table .log-state.error').waitFor();
    await measure(page, faults, 'desktop shell, logs with an error');

    assertNone(faults);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
