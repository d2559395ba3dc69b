// Contrast of every visible text against the colour composited behind it, on every page with the
// in-page simulator connected, in the four themes, in Chinese and in English, and in the states that
// show the coloured texts: traffic chips, a selected row, the live and paused labels, a failed read,
// number-field errors, toasts, the export dialog with an error, the confirmation dialog, the
// composer's error and the product page of the second product.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { installFakeShell } from '../e2e-app/fakeShell.mjs';
import { connect, disconnect, eventually } from '../e2e-app/support.mjs';
import { belowThreshold, contrastProbe } from './contrastProbe.mjs';
import { useBrowser } from './harness.mjs';

const harness = useBrowser();

// The root attributes that the appearance preferences set for each theme.
const themes = [
  { name: 'light', dataTheme: 'corporate', scheme: 'light' },
  { name: 'graphite', dataTheme: 'business', scheme: 'dark' },
  { name: 'forest', dataTheme: 'emerald', scheme: 'light' },
  { name: 'contrast', dataTheme: 'black', scheme: 'dark' },
];

function seedPreferences() {
  localStorage.setItem('rx20.preferences', JSON.stringify({
    theme: 'light', dayTheme: 'light', nightTheme: 'graphite', density: 'compact', motion: 'reduced',
  }));
}

// Waits until no finite animation or transition runs. A colour change reaches nested elements one
// transition after another (each inherits its parent's colour once that transition has ended), so
// the wait goes on while new ones start.
const settle = (page) => page.evaluate(async () => {
  for (let round = 0; round < 20; round += 1) {
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
    document.body.getBoundingClientRect();
    const running = document.getAnimations().filter((animation) => animation.playState === 'running'
      && animation.effect?.getComputedTiming().iterations !== Infinity);
    if (running.length === 0) return;
    await Promise.all(running.map((animation) => animation.finished.catch(() => null)));
  }
  throw new Error('The page kept starting animations for 20 frames.');
});

/**
 * Measures the page's texts (or those inside `scope`) in each theme, the theme set on the root as
 * the appearance preferences set it; adds the faults to `faults` under `label`. The page's own
 * theme is restored afterwards.
 */
async function measure(page, faults, label, scope = null) {
  for (const theme of themes) {
    await page.evaluate(({ dataTheme, scheme }) => {
      document.documentElement.setAttribute('data-theme', dataTheme);
      document.documentElement.style.colorScheme = scheme;
    }, theme);
    await settle(page);
    for (const fault of belowThreshold(await page.evaluate(contrastProbe, scope))) {
      faults.push(`${theme.name} · ${label} · "${fault.text}" (${fault.where}) ${fault.textColour} on ${fault.backdrop}: `
        + `${fault.ratio}:1 < ${fault.needed}:1 at ${fault.size}px`);
    }
  }
  await page.evaluate(() => {
    document.documentElement.setAttribute('data-theme', 'corporate');
    document.documentElement.style.colorScheme = 'light';
  });
}

async function visit(page, name) {
  await page.locator('.sidebar nav .nav-item', { hasText: name }).click();
  await page.locator('.page-heading h1', { hasText: name }).waitFor();
}

// The states of each page whose texts take a coloured token, measured in Chinese.
async function measureStates(page, faults) {
  const cardSwitch = page.locator('.simulation-controls .switch-label');
  await page.locator('.traffic-stream .traffic-row.rx').first().click();
  await measure(page, faults, 'workbench, live, row selected');
  await page.getByRole('button', { name: '暂停实时通信' }).click();
  await page.getByLabel('工作台防重读时长').fill('99999');
  await measure(page, faults, 'workbench, paused, number error');
  await page.getByRole('button', { name: '恢复实时通信' }).click();
  await page.getByLabel('工作台防重读时长').fill('100');

  await visit(page, '数据块');
  await page.getByRole('button', { name: '读取块', exact: true }).click();
  await page.locator('.toast').waitFor();
  await measure(page, faults, 'memory, block read');
  await page.getByRole('button', { name: '编码输入', exact: true }).click();
  await page.locator('.byte-composer textarea').fill('zz');
  await page.locator('.byte-composer-error').waitFor();
  await measure(page, faults, 'memory, composer error');

  // Without a card, a write is refused by the module and a read times out and disconnects.
  await page.locator('.sidebar nav .nav-item', { hasText: '读卡工作台' }).click();
  await page.locator('dialog[open]').getByRole('button', { name: '确认执行' }).click();
  await page.locator('.page-heading h1', { hasText: '读卡工作台' }).waitFor();
  await cardSwitch.click();
  await visit(page, '数据块');
  await page.getByRole('button', { name: '写入块', exact: true }).click();
  await page.locator('dialog[open]').waitFor();
  await measure(page, faults, 'memory, write confirmation', 'dialog[open]');
  await page.getByRole('button', { name: '确认执行' }).click();
  await page.locator('.toast.error').waitFor();
  await measure(page, faults, 'memory, write refused');
  await visit(page, '读卡工作台');
  await page.getByRole('button', { name: '读取卡号', exact: true }).click();
  await page.locator('.connection-badge:not(.online)').waitFor();
  await page.locator('.toast.error').waitFor();
  await measure(page, faults, 'workbench, read timed out');
  await connect(page);
  await cardSwitch.click();

  await visit(page, '密钥管理');
  await measure(page, faults, 'keys');
  await visit(page, '设备配置');
  await page.getByLabel('防重读时长', { exact: true }).fill('99999');
  await measure(page, faults, 'device, number error');

  await visit(page, '通信日志');
  await page.locator('.log-table .log-state.warning').first().waitFor();
  await measure(page, faults, 'logs');
  await page.getByRole('button', { name: '导出筛选日志' }).click();
  await page.locator('.log-export-name').fill('a/b');
  await page.getByRole('button', { name: '保存日志' }).click();
  await page.locator('.log-export-error').waitFor();
  await measure(page, faults, 'logs, export error', 'dialog[open]');
  await page.getByRole('button', { name: '关闭日志导出' }).click();

  await visit(page, '外观设置');
  await measure(page, faults, 'appearance');
}

describe('contrast', () => {
  it('measures each text against its ancestors composited with their alpha and opacity', async () => {
    const { page, context } = await harness.openPage();
    await page.setContent(`<body style="margin:0;background:#fff;font:14px sans-serif">
      <p id="grey-aa" style="color:#767676">grey just at AA</p>
      <p id="grey-below" style="color:#777">grey just below AA</p>
      <p id="large" style="color:#949494;font-size:24px">large grey</p>
      <div style="background:rgba(0,0,0,.5)"><p id="veiled" style="color:#000">black on a half-black veil</p></div>
      <div style="background:#000"><div style="opacity:.5"><p id="faded" style="color:#fff">white at half opacity</p></div></div>
      <div style="background:#000"><p id="translucent" style="color:rgba(255,255,255,.5)">translucent white</p></div>
      <style>#hint::placeholder { color: #767676; opacity: .5; }</style>
      <input id="hint" placeholder="a hint" style="color:#000;border:0;background:#fff">
      <button disabled style="color:#eee;background:#fff">disabled</button>
      <span style="position:absolute;width:1px;height:1px;overflow:hidden;color:#fff">hidden for readers</span>
    </body>`);
    const samples = await page.evaluate(contrastProbe, null);
    const byText = Object.fromEntries(samples.map((sample) => [sample.text, sample]));
    const cases = [
      { text: 'grey just at AA', ratio: 4.54, needed: 4.5 },
      { text: 'grey just below AA', ratio: 4.48, needed: 4.5 },
      { text: 'large grey', ratio: 3.03, needed: 3 },
      { text: 'black on a half-black veil', ratio: 5.3, needed: 4.5 },
      { text: 'white at half opacity', ratio: 5.3, needed: 4.5 },
      { text: 'translucent white', ratio: 5.3, needed: 4.5 },
    ];
    for (const { text, ratio, needed } of cases) {
      assert.ok(Math.abs(byText[text]?.ratio - ratio) <= 0.1, `${text}: ${byText[text]?.ratio} instead of ${ratio}`);
      assert.equal(byText[text].needed, needed, text);
    }
    // The placeholder's own colour at its own opacity: #767676 at half strength on white.
    assert.ok(Math.abs(byText['a hint']?.ratio - 2.0) <= 0.1, `placeholder: ${byText['a hint']?.ratio}`);
    assert.deepEqual(belowThreshold(samples).map((sample) => sample.text).sort(), ['a hint', 'grey just below AA']);
    assert.equal(byText.disabled, undefined, 'a disabled control is exempt');
    assert.equal(byText['hidden for readers'], undefined, 'a text clipped to one pixel is not shown');
    await context.close();
  });

  it('keeps every visible text at WCAG AA against what lies behind it, in every theme, page and language', async () => {
    const { page, context, problems } = await harness.openPage({ initScript: seedPreferences });
    await page.locator('.topbar').waitFor();
    const faults = [];
    await measure(page, faults, 'workbench, offline');
    await connect(page);
    await page.locator('.traffic-stream .traffic-row.rx').first().waitFor();
    await measureStates(page, faults);

    // The second product, with its own page.
    await disconnect(page);
    await page.getByLabel('模拟产品').selectOption('1');
    await connect(page);
    await visit(page, '墨角蝉扩展');
    await measure(page, faults, 'product');

    // The English texts of every page.
    await page.locator('.language-toggle').click();
    await eventually(async () => assert.equal(await page.locator('html').getAttribute('lang'), 'en'));
    for (const name of await page.locator('.sidebar nav .nav-item').allInnerTexts()) {
      await visit(page, name);
      await measure(page, faults, `English, ${name}`);
    }

    const distinct = [...new Set(faults)];
    assert.deepEqual(distinct, [], `${distinct.length} texts below WCAG AA:\n${distinct.join('\n')}`);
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

    const distinct = [...new Set(faults)];
    assert.deepEqual(distinct, [], `${distinct.length} texts below WCAG AA:\n${distinct.join('\n')}`);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
