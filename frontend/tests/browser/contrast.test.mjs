// Contrast of every visible text, and of the parts that mark a state, against the colour composited
// behind it, on every page with the in-page simulator connected, in the four themes, in the states that
// show the coloured texts: traffic chips, a selected row, the live and paused labels, a refused write,
// number-field errors, toasts, the export dialog with an error, the confirmation dialog, the
// composer's error. contrast-english.test.mjs adds the second product, English and the desktop shell.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { connect } from './support.mjs';
import { assertNone, belowThreshold, contrastProbe, measure, seedPreferences, visit } from './contrastProbe.mjs';
import { useBrowser } from './harness.mjs';

const harness = useBrowser();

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
      <input disabled value="a disabled value" style="color:#999;background:#fff;border:0">
      <input aria-label="framed" value="framed" style="color:#000;background:#fff;border:1px solid #ccc">
      <div class="segmented" style="background:#fff">
        <button class="active" style="color:#000;background:#fff;border:0;outline:1px solid #aaa;outline-offset:-1px">faint</button>
        <button class="active" style="color:#000;background:#fff;border:0;outline:1px solid #767676;outline-offset:-1px">marked</button>
      </div>
      <dialog open style="background:#fffdf7;color:#000"><div class="dialog-heading" style="color:#fdc700"><svg width="20" height="20"></svg></div></dialog>
      <span style="position:absolute;width:1px;height:1px;overflow:hidden;color:#fff">hidden for readers</span>
    </body>`);
    const samples = await page.evaluate(contrastProbe, { scope: null, clearBorders: true });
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
    // A disabled field's value is read like any text; the parts that mark a state need 3:1: the
    // faint rule of a chosen segment, the light warning icon and the light border.
    const parts = [
      { text: 'a disabled value', ratio: 2.85, needed: 4.5 },
      { text: 'border of framed', ratio: 1.61, needed: 3 },
      { text: 'chosen "faint"', ratio: 2.32, needed: 3 },
      { text: 'chosen "marked"', ratio: 4.54, needed: 3 },
      { text: 'warning icon', ratio: 1.6, needed: 3 },
    ];
    for (const { text, ratio, needed } of parts) {
      assert.ok(Math.abs(byText[text]?.ratio - ratio) <= 0.1, `${text}: ${byText[text]?.ratio} instead of ${ratio}`);
      assert.equal(byText[text].needed, needed, text);
    }
    assert.deepEqual(belowThreshold(samples).map((sample) => sample.text).sort(),
      ['a disabled value', 'a hint', 'border of framed', 'chosen "faint"', 'grey just below AA', 'warning icon']);
    assert.equal(byText.disabled, undefined, 'a disabled button is exempt');
    assert.equal(byText['hidden for readers'], undefined, 'a text clipped to one pixel is not shown');
    await context.close();
  });

  // One page with the simulator connected, walked through in steps that share it.
  describe('every page with the simulator connected', () => {
    let opened;
    before(async () => {
      opened = await harness.openPage({ initScript: seedPreferences });
      await opened.page.locator('.topbar').waitFor();
    });
    after(async () => {
      assert.deepEqual(opened.problems, []);
      await opened.context.close();
    });

    it('keeps the workbench at WCAG AA offline, live, paused and with a number error', async () => {
      const { page } = opened;
      const faults = [];
      await measure(page, faults, 'workbench, offline');
      await connect(page);
      await page.locator('.traffic-stream .traffic-row.rx').first().click();
      await measure(page, faults, 'workbench, live, row selected');
      await page.getByRole('button', { name: '暂停实时通信' }).click();
      await page.getByLabel('工作台防重读时长').fill('99999');
      await measure(page, faults, 'workbench, paused, number error');
      await page.getByRole('button', { name: '恢复实时通信' }).click();
      await page.getByLabel('工作台防重读时长').fill('100');
      assertNone(faults);
    });

    it('keeps the memory page at WCAG AA with a block read, a composer error, a confirmation and a refused write', async () => {
      const { page } = opened;
      const faults = [];
      await visit(page, '数据块');
      await page.getByRole('button', { name: '读取块', exact: true }).click();
      await page.locator('.toast').waitFor();
      await measure(page, faults, 'memory, block read');
      await page.getByRole('button', { name: '编码输入', exact: true }).click();
      await page.locator('.byte-composer textarea').fill('zz');
      await page.locator('.byte-composer-error').waitFor();
      await measure(page, faults, 'memory, composer error');

      // Without a card the module refuses a write.
      await page.locator('.sidebar nav .nav-item', { hasText: '读卡工作台' }).click();
      await page.locator('dialog[open]').getByRole('button', { name: '确认执行' }).click();
      await page.locator('.page-heading h1', { hasText: '读卡工作台' }).waitFor();
      const cardSwitch = page.locator('.simulation-controls .switch-label');
      await cardSwitch.click();
      await visit(page, '数据块');
      await page.getByRole('button', { name: '写入块', exact: true }).click();
      await page.locator('dialog[open]').waitFor();
      await measure(page, faults, 'memory, write confirmation', 'dialog[open]');
      await page.getByRole('button', { name: '确认执行' }).click();
      await page.locator('.toast.error').waitFor();
      await measure(page, faults, 'memory, write refused');
      await visit(page, '读卡工作台');
      await cardSwitch.click();
      assertNone(faults);
    });

    it('keeps the keys, device, logs and appearance pages and the export dialog at WCAG AA', async () => {
      const { page } = opened;
      const faults = [];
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
      assertNone(faults);
    });

  });
});
