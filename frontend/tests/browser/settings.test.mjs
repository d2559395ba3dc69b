// The keys, device and product pages in a plain browser, answered by the in-page simulator.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { useBrowser } from './harness.mjs';
import { connect, disconnect, eventually, expectToast, heading } from './support.mjs';

const harness = useBrowser();

const goTo = (page, name) => page.getByRole('button', { name, exact: true }).click();
const dialog = (page) => page.locator('.confirm-dialog[open]');
const statusValue = (page, label) =>
  page.locator('.session-details > div', { hasText: label }).locator('dd').innerText();

async function confirm(page, details) {
  await dialog(page).waitFor();
  assert.equal(await dialog(page).locator('pre').innerText(), details);
  await dialog(page).getByRole('button', { name: '确认执行' }).click();
}

/** The hex text of every sent frame in the log, newest last. */
async function sentFrames(page) {
  await goTo(page, '通信日志');
  await page.locator('.log-table').waitFor();
  const frames = await page.locator('.log-table tr[data-direction="tx"] .log-hex').allInnerTexts();
  return frames.reverse();
}

describe('keys page', () => {
  it('loads keys that show only with "显示密钥", and refuses a 5-byte key before any dialog', async () => {
    const { page, problems } = await harness.openPage();
    await connect(page);
    await goTo(page, '密钥管理');
    const keyA = page.getByLabel('Key A', { exact: true });
    const keyB = page.getByLabel('Key B', { exact: true });
    const show = page.getByLabel('显示密钥');
    assert.equal(await keyA.getAttribute('autocomplete'), 'off');
    assert.equal(await keyA.getAttribute('spellcheck'), 'false');
    assert.equal(await keyA.getAttribute('placeholder'), '3A 7C 19 E4 52 B8');
    assert.equal(await statusValue(page, '当前 Key A'), '••••••••••••');

    await keyA.fill('A0 A1 A2 A3 A4');
    await page.getByRole('button', { name: '装载密钥' }).click();
    await expectToast(page, '请输入 6 字节的十六进制数据', { error: true });
    assert.equal(await dialog(page).count(), 0);

    await keyA.fill('a0a1a2a3a4a5');
    assert.equal(await keyB.inputValue(), 'a0a1a2a3a4a5');
    assert.equal(await keyB.isEditable(), false);
    assert.deepEqual([await keyA.getAttribute('type'), await keyB.getAttribute('type')], ['password', 'password']);
    await show.check();
    assert.deepEqual([await keyA.getAttribute('type'), await keyB.getAttribute('type')], ['text', 'text']);
    assert.equal(await statusValue(page, '当前 Key A'), '3A 7C 19 E4 52 B8');

    await page.getByRole('button', { name: '装载密钥' }).click();
    await confirm(page, 'Key A：6 字节\nKey B：6 字节');
    await expectToast(page, '装载密钥成功');
    assert.deepEqual([await keyA.inputValue(), await keyB.inputValue()], ['', '']);
    assert.equal(await show.isChecked(), false);
    assert.equal(await keyA.getAttribute('type'), 'password');
    assert.equal(await statusValue(page, '当前 Key B'), '••••••••••••');
    assert.doesNotMatch(await page.locator('body').innerText(), /A0 ?A1 ?A2/i);
    await show.check();
    await eventually(async () => assert.equal(await statusValue(page, '当前 Key B'), 'A0 A1 A2 A3 A4 A5'));

    await page.getByRole('switch', { name: 'Key B 与 Key A 相同' }).uncheck();
    assert.equal(await keyB.isEditable(), true);
    await keyA.fill('C0 C1 C2 C3 C4 C5');
    await keyB.fill('B0B1B2B3B4B5');
    await page.getByRole('button', { name: '装载密钥' }).click();
    await confirm(page, 'Key A：6 字节\nKey B：6 字节');
    await expectToast(page, '装载密钥成功');
    await show.check();
    await eventually(async () => assert.equal(await statusValue(page, '当前 Key B'), 'B0 B1 B2 B3 B4 B5'));
    assert.equal(await statusValue(page, '当前 Key A'), 'C0 C1 C2 C3 C4 C5');

    const frames = await sentFrames(page);
    assert.equal(frames.filter((frame) => frame === '[敏感数据已隐藏]').length, 2, 'both key loads logged as hidden');
    assert.doesNotMatch(await page.locator('.log-table').innerText(), /A0 ?A1 ?A2|B0 ?B1 ?B2|C0 ?C1 ?C2/i);
    assert.deepEqual(problems, []);
  });
});

describe('device page', () => {
  it('changes the address, which the strip and the next connect then use', async () => {
    const { page, problems } = await harness.openPage();
    await connect(page);
    await goTo(page, '设备配置');
    await page.getByLabel('新地址').fill('5');
    await page.getByRole('button', { name: '应用', exact: true }).click();
    await confirm(page, '0 → 5');
    await expectToast(page, '设置地址成功');
    await eventually(async () => assert.match(await page.locator('.connection-summary').innerText(), /ID 05/));
    const savedId = page.locator('.saved-configuration > div', { hasText: '模块 ID' }).locator('dd');
    assert.equal(await savedId.innerText(), '0x05');
    await disconnect(page);
    assert.equal(await page.getByLabel('连接地址').inputValue(), '5');
    await connect(page);
    assert.match(await page.locator('.connection-summary').innerText(), /ID 05/);
    assert.deepEqual(problems, []);
  });

  it('confirms the automatic mode with its block and refuses an anti-reread time of 50 ms', async () => {
    const { page } = await harness.openPage();
    await connect(page);
    await goTo(page, '设备配置');
    const block = page.getByLabel('自动读取块号');
    assert.equal(await block.isDisabled(), true);
    await page.getByLabel('自动模式').selectOption('2');
    await block.fill('8');
    await page.getByRole('button', { name: '应用模式' }).click();
    await confirm(page, '自动读数据块 · 块 / 页 8');
    await expectToast(page, '设置自动方式成功');
    await eventually(async () =>
      assert.equal(await page.locator('.automatic-panel .section-meta').innerText(), '自动读数据块'));
    assert.match((await sentFrames(page)).at(-1), / 2E 02 0C 08 /);

    await goTo(page, '设备配置');
    const reset = page.getByLabel('防重读时长');
    await reset.fill('50');
    await reset.blur();
    assert.equal(await page.locator('.radio-panel .number-error').innerText(), '防重读时长必须为 0 或 100–3000 ms');
    await page.getByRole('button', { name: '保存时长' }).click();
    await expectToast(page, '防重读时长必须为 0 或 100–3000 ms', { error: true });
    await reset.fill('500');
    await page.getByRole('button', { name: '保存时长' }).click();
    await expectToast(page, '设置防重读时长成功');
    await eventually(async () => assert.match(await page.locator('.radio-panel').innerText(), /已保存：500 ms/));

    await page.getByLabel('天线增益').fill('5');
    assert.match(await page.locator('.radio-panel').innerText(), /增益档位 5 · 38 dB/);
    await page.getByRole('button', { name: '保存增益' }).click();
    await expectToast(page, '设置天线增益成功');
    await eventually(async () => assert.match(await page.locator('.radio-panel').innerText(), /已保存：档位 5 · 38 dB/));
  });

  it('locks the response time-out only while connected and checks it at the next connect', async () => {
    const { page } = await harness.openPage();
    await goTo(page, '设备配置');
    const timeout = page.getByLabel('响应超时');
    assert.equal(await timeout.isEnabled(), true);
    await connect(page);
    assert.equal(await timeout.isDisabled(), true);
    await disconnect(page);
    assert.equal(await timeout.isEnabled(), true);
    for (const value of ['99', '15001']) {
      await timeout.fill(value);
      await page.getByRole('button', { name: '连接设备', exact: true }).click();
      await expectToast(page, '超时必须为 100–15000 的整数', { error: true });
    }
    assert.equal(await page.locator('.connection-badge').innerText(), '设备未连接');
  });
});

describe('product page', () => {
  it('saves voice, timing, duty and direction on the second product and reads them back', async () => {
    const { page, problems } = await harness.openPage();
    await page.getByLabel('模拟产品').selectOption('1');
    await connect(page);
    await eventually(async () => assert.equal(await heading(page), '墨角蝉扩展'));
    const hero = page.locator('.product-hero');
    assert.match(await hero.innerText(), /墨角蝉一号\s*模拟设备 · PRODUCT 01/);
    const voice = page.locator('.product-voice');
    const timing = page.locator('.product-timing');
    const direction = page.locator('.product-direction');

    await page.getByLabel('语音读取块 / 页').fill('5');
    await page.getByLabel('文本编码').selectOption({ label: 'UTF-8' });
    await page.getByLabel('等待本条播报完成再发送下一条').check();
    await page.getByRole('button', { name: '保存并开启语音' }).click();
    await expectToast(page, '设置自动方式成功');

    await page.getByLabel('系统启动延时 (ms)').fill('1200');
    await page.getByLabel('电机缓启动时间 (ms)').fill('150');
    assert.equal(await page.getByRole('button', { name: '保存启动时序' }).isDisabled(), true);
    await page.getByLabel('电机缓启动时间 (ms)').fill('3000');
    await page.getByRole('button', { name: '保存启动时序' }).click();
    await expectToast(page, '设置启动时序成功');

    await page.getByLabel('初始占空比 (%)').fill('40');
    await page.getByRole('button', { name: '保存初始占空比' }).click();
    await expectToast(page, '设置初始占空比成功');

    await direction.getByText('反转').click();
    assert.match(await direction.locator('label.is-selected').innerText(), /反转/);
    await page.getByRole('button', { name: '保存方向' }).click();
    await expectToast(page, '设置电机上电方向成功');

    await page.getByRole('button', { name: '读取配置' }).click();
    await expectToast(page, '读取全部配置成功');
    assert.equal(await voice.locator('.section-meta').innerText(), '语音模式已开启');
    assert.equal(await page.getByLabel('语音读取块 / 页').inputValue(), '5');
    assert.equal(await page.getByLabel('文本编码').inputValue(), '5');
    assert.equal(await page.getByLabel('等待本条播报完成再发送下一条').isChecked(), true);
    assert.deepEqual(await timing.locator('.startup-timeline strong').allInnerTexts(), ['1200 ms', '40% → 100%', '3000 ms']);
    assert.match(await timing.innerText(), /已保存时序 · 1200 ms → 3000 ms/);
    assert.equal(await direction.locator('.product-help').innerText(), '已保存方向 · 反转');
    assert.equal(await direction.getByLabel('反转').isChecked(), true);

    const frames = await sentFrames(page);
    const sent = (code) => frames.filter((frame) => frame.split(' ')[3] === code).at(-1);
    assert.match(sent('2E'), / 2E 03 0D 05 05 01 00 00 41 55 54 /);
    assert.match(sent('32'), / 32 B8 0B B0 04 /);
    assert.match(sent('33'), / 33 28 /);
    assert.match(sent('34'), / 34 01 /);

    await goTo(page, '墨角蝉扩展');
    await page.getByRole('button', { name: '关闭语音自动读取' }).click();
    await expectToast(page, '设置自动方式成功');
    await eventually(async () => assert.equal(await voice.locator('.section-meta').innerText(), '语音模式未开启'));
    assert.equal(await page.getByRole('button', { name: '关闭语音自动读取' }).isDisabled(), true);
    assert.deepEqual(problems, []);
  });

  it('opens the usage guide with the simulator line and closes it by button or Escape', async () => {
    const { page } = await harness.openPage();
    await page.getByLabel('模拟产品').selectOption('1');
    await connect(page);
    const guide = page.locator('dialog.product-guide');
    for (const close of [() => page.getByRole('button', { name: '关闭说明' }).click(), () => page.keyboard.press('Escape')]) {
      await page.getByRole('button', { name: '使用说明' }).click();
      await page.locator('dialog.product-guide[open]').waitFor();
      assert.equal(await guide.locator('p').first().innerText(), '模拟器可验证配置保存与回读，不播放硬件语音，也不执行实际缓启动。');
      assert.deepEqual(await guide.locator('h3').allInnerTexts(), ['TTS 语音播报', '缓启动时序', '电机上电方向']);
      await close();
      await page.locator('dialog.product-guide:not([open])').waitFor({ state: 'attached' });
    }
  });
});
