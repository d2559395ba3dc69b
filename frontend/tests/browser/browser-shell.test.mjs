// The shell in a plain browser, answered by the in-page simulator.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { useBrowser } from './harness.mjs';
import { connect, disconnect, eventually, expectToast, heading, navItems, toastText } from './support.mjs';

const harness = useBrowser();

async function logRows(page, direction) {
  return page.locator(`.log-table tr[data-direction="${direction}"]`).count();
}

describe('shell in a plain browser', () => {
  it('starts in simulation without window controls, connects and reads a card number', async () => {
    const { page, problems } = await harness.openPage();
    assert.equal(await page.locator('.window-controls').count(), 0);
    assert.equal(await page.getByLabel('连接方式').inputValue(), 'simulation');
    assert.equal(await page.locator('.connection-badge').innerText(), '设备未连接');
    assert.equal(await page.locator('.protocol-strip').innerText().then((text) => text.includes('等待连接')), true);
    await connect(page);
    await expectToast(page, '模拟设备已连接');
    assert.equal(await page.locator('.connection-badge').innerText(), '模拟设备已连接');
    assert.match(await page.locator('.connection-summary').innerText(), /模拟设备\s*115200 · ID 00/);
    await eventually(async () => assert.match(await page.locator('.protocol-strip').innerText(), /配置已同步/));

    await page.getByRole('button', { name: '通信日志' }).click();
    await page.locator('.log-table').waitFor();
    const sentBefore = await logRows(page, 'tx');
    const receivedBefore = await logRows(page, 'rx');
    await page.getByRole('button', { name: '读卡工作台' }).click();
    await page.getByRole('button', { name: '读取卡号', exact: true }).click();
    await expectToast(page, '读取卡号成功');
    await eventually(async () => assert.match(await page.locator('.reader-values').innerText(), /卡号 HEX\s*[0-9A-F]{8}/));
    await page.getByRole('button', { name: '通信日志' }).click();
    await eventually(async () => {
      assert.equal(await logRows(page, 'tx'), sentBefore + 1);
      assert.ok((await logRows(page, 'rx')) > receivedBefore);
    });
    assert.deepEqual(problems, []);
  });

  it('sends one command for a double press', async () => {
    const { page } = await harness.openPage();
    await connect(page);
    await page.getByRole('button', { name: '通信日志' }).click();
    await page.locator('.log-table').waitFor();
    const sentBefore = await logRows(page, 'tx');
    await page.getByRole('button', { name: '读卡工作台' }).click();
    const button = page.getByRole('button', { name: '读取卡号', exact: true });
    const pressTwice = async (press) => {
      await press();
      await expectToast(page, '读取卡号成功');
      await eventually(async () => assert.equal(await button.isEnabled(), true));
    };
    await pressTwice(() => button.evaluate((element) => { element.click(); element.click(); }));
    await pressTwice(() => button.dblclick());
    await page.getByRole('button', { name: '通信日志' }).click();
    await eventually(async () => assert.ok((await logRows(page, 'rx')) > 0));
    assert.equal(await logRows(page, 'tx'), sentBefore + 2);
  });

  it('switches to the second product on connect and back on disconnect', async () => {
    const { page } = await harness.openPage();
    assert.deepEqual(await navItems(page), ['读卡工作台', '数据块', '密钥管理', '设备配置', '通信日志', '外观设置']);
    await page.getByLabel('模拟产品').selectOption('1');
    await connect(page);
    await eventually(async () => assert.equal(await page.locator('.product-transition').innerText(), '已切换至墨角蝉一号'));
    assert.equal(await page.locator('.app-shell').getAttribute('data-product'), 'tidewhelk');
    assert.match(await page.locator('.app-shell').getAttribute('class'), /product-changing/);
    assert.equal(await heading(page), '墨角蝉扩展');
    assert.equal(await page.locator('.eyebrow').innerText(), 'VOICE WORKSTATION / 01');
    assert.equal((await navItems(page))[0], '墨角蝉扩展');
    assert.equal(await page.title(), '墨角蝉一号');
    await page.locator('.product-transition').waitFor({ state: 'detached' });

    await disconnect(page);
    await eventually(async () => assert.equal(await page.locator('.product-transition').innerText(), '已切换至翎鹬一号'));
    assert.equal(await heading(page), '读卡工作台');
    assert.equal(await page.locator('.eyebrow').innerText(), 'RX-20 WORKSTATION / 02');
    assert.equal((await navItems(page)).includes('墨角蝉扩展'), false);
    assert.equal(await page.title(), '翎鹬1号 · RX-20');

    await connect(page);
    await eventually(async () => assert.equal(await heading(page), '墨角蝉扩展'));
    await page.getByRole('button', { name: '外观设置' }).click();
    await disconnect(page);
    await eventually(async () => assert.equal(await page.locator('.app-shell').getAttribute('data-product'), 'quillmot'));
    assert.equal(await heading(page), '外观设置');
  });

  it('removes a success toast after 4.2 s and keeps an error toast until closed or the next operation', async () => {
    const { page } = await harness.openPage();
    // A paused clock: time moves only by runFor.
    await page.clock.install({ time: new Date('2026-01-01T00:00:00Z') });
    await page.reload();
    await page.clock.pauseAt(new Date('2026-01-01T00:01:00Z'));
    const toast = page.locator('.toast');
    const toastText = () => toast.evaluateAll((elements) => elements.map((element) => element.innerText).join());
    await page.getByRole('button', { name: '连接设备', exact: true }).click();
    await eventually(async () => {
      await page.clock.runFor(100);
      assert.equal(await toastText(), '模拟设备已连接');
    });
    await page.clock.runFor(3900);
    assert.equal(await toast.count(), 1);
    await page.clock.runFor(400);
    assert.equal(await toast.count(), 0);

    await page.getByRole('button', { name: '断开连接', exact: true }).click();
    await eventually(async () => {
      await page.clock.runFor(100);
      assert.equal(await page.locator('.connection-badge').innerText(), '设备未连接');
    });
    await page.getByLabel('连接地址').fill('');
    await page.getByRole('button', { name: '连接设备', exact: true }).click();
    await eventually(async () => {
      await page.clock.runFor(100);
      assert.equal(await toastText(), '地址必须为 0–255 的整数');
    });
    await page.clock.runFor(20000);
    assert.equal(await toastText(), '地址必须为 0–255 的整数');
    await page.getByLabel('连接地址').fill('0');
    await page.getByRole('button', { name: '连接设备', exact: true }).click();
    assert.equal(await toast.count(), 0);
  });

  it('checks the address before connecting', async () => {
    const { page } = await harness.openPage();
    const address = page.getByLabel('连接地址');
    await address.fill('300');
    assert.equal(await page.locator('.connection-strip .number-error').count(), 0);
    await address.blur();
    assert.equal(await page.locator('.connection-strip .number-error').innerText(), '请输入 0–255 的整数');
    await page.getByRole('button', { name: '连接设备', exact: true }).click();
    await expectToast(page, '地址必须为 0–255 的整数', { error: true });
    await address.fill('');
    await page.getByRole('button', { name: '连接设备', exact: true }).click();
    await expectToast(page, '地址必须为 0–255 的整数', { error: true });
    assert.equal(await page.locator('.connection-badge').innerText(), '设备未连接');
    await address.fill('7');
    assert.equal(await page.locator('.connection-strip .number-error').count(), 0);
    await connect(page);
    assert.match(await page.locator('.connection-summary').innerText(), /ID 07/);
  });

  it('sets theme, density and motion on the root and keeps them across a reload', async () => {
    const { page } = await harness.openPage();
    const root = page.locator('html');
    const rootState = async () => ({
      theme: await root.getAttribute('data-theme'),
      scheme: await root.evaluate((element) => element.style.colorScheme),
      density: await root.getAttribute('data-density'),
      motion: await root.getAttribute('data-motion'),
    });
    assert.deepEqual(await rootState(), { theme: 'corporate', scheme: 'light', density: 'compact', motion: 'system' });
    assert.equal(await page.evaluate(() => localStorage.getItem('rx20.preferences')),
      '{"theme":"light","dayTheme":"light","nightTheme":"graphite","density":"compact","motion":"system"}');

    await page.getByRole('button', { name: '外观设置' }).click();
    await page.getByRole('button', { name: '苔原微光' }).click();
    await page.getByRole('button', { name: '高对比' }).click();
    await page.getByRole('button', { name: '舒适' }).click();
    await page.getByLabel('动态效果').selectOption('reduced');
    assert.equal(await page.getByRole('button', { name: '高对比' }).getAttribute('aria-pressed'), 'true');
    assert.equal(await page.getByRole('button', { name: '舒适' }).getAttribute('aria-pressed'), 'true');
    const chosen = { theme: 'black', scheme: 'dark', density: 'comfortable', motion: 'reduced' };
    assert.deepEqual(await rootState(), chosen);

    await page.reload();
    assert.deepEqual(await rootState(), chosen);
    await page.getByRole('button', { name: '切换到日间主题' }).click();
    assert.equal(await root.getAttribute('data-theme'), 'emerald');
    await page.getByRole('button', { name: '切换到夜间主题' }).click();
    assert.deepEqual(await rootState(), chosen);
    assert.equal(await page.evaluate(() => localStorage.getItem('rx20.preferences')),
      '{"theme":"contrast","dayTheme":"forest","nightTheme":"contrast","density":"comfortable","motion":"reduced"}');
  });

  it('keeps the mute choice across a reload', async () => {
    const { page } = await harness.openPage();
    await page.getByRole('button', { name: '全局静音', exact: true }).click();
    const unmute = page.getByRole('button', { name: '取消全局静音' });
    assert.equal(await unmute.getAttribute('aria-pressed'), 'true');
    assert.equal(await page.evaluate(() => localStorage.getItem('rx20.sound-muted')), 'true');
    await page.reload();
    await unmute.click();
    assert.equal(await page.getByRole('button', { name: '全局静音', exact: true }).getAttribute('aria-pressed'), 'false');
  });

  it('shows the shell in English after switching', async () => {
    const { page } = await harness.openPage();
    await page.getByRole('button', { name: 'Switch to English' }).click();
    assert.equal(await page.title(), 'Quillmot No. 1 · RX-20');
    await page.reload();
    assert.deepEqual(await navItems(page),
      ['Reader Workbench', 'Memory Blocks', 'Key Management', 'Device Settings', 'Communication Logs', 'Appearance']);
    assert.equal(await heading(page), 'Reader Workbench');
    await page.getByRole('button', { name: 'Connect', exact: true }).click();
    await expectToast(page, 'Simulated device connected');
    await page.getByRole('button', { name: 'Read card ID', exact: true }).click();
    await expectToast(page, 'Read card ID succeeded');
    // The workbench shows frames, log messages and the result message as the device service wrote them.
    const verbatim = '.traffic-event > span, .traffic-payload code, .traffic-detail code, .traffic-detail p, '
      + '.workbench-result > span:nth-child(2)';
    const frame = await page.evaluate((skipped) => [
      ...document.querySelectorAll('.sidebar, .topbar, .page-heading, .connection-strip, .protocol-strip, .toast, .page-content'),
    ].map((element) => {
      const copy = element.cloneNode(true);
      for (const node of copy.querySelectorAll(skipped)) node.remove();
      for (const node of copy.querySelectorAll('svg title')) node.remove();
      return copy.textContent;
    }), verbatim);
    const chinese = frame.join('\n').replace('中文', '').match(/[\u3400-\u9fff]+/g);
    assert.equal(chinese, null);
    await page.getByRole('button', { name: 'Appearance' }).click();
    const appearance = await page.locator('.page-content').innerText();
    assert.match(appearance, /Amber Specimen/);
    assert.equal(appearance.match(/[\u3400-\u9fff]+/g), null);
    assert.equal(await toastText(page).then((text) => text.length > 0), true);
  });
});
