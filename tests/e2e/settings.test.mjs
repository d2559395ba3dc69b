// The keys and product pages in the real window against a second-product module on a
// pseudo-terminal: the exact frames that go out, and no key bytes in the log or on the page.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { artefact, invoke, openProgram, pageControls, screenshot, startModule, until } from './harness/harness.mjs';

const keyA = ['A0', 'A1', 'A2', 'A3', 'A4', 'A5'];
const keyPattern = /A0 ?A1 ?A2 ?A3 ?A4 ?A5/i;

// A request frame as the module receives it: start byte, length, address, command, parameters, check,
// every 0x7F after the start byte doubled.
function requestFrame(address, command, parameters) {
  const body = [parameters.length + 3, address, command, ...parameters];
  const check = body.reduce((sum, byte) => sum ^ byte, 0);
  const sent = [0x7f, ...[...body, check].flatMap((byte) => (byte === 0x7f ? [byte, byte] : [byte]))];
  return sent.map((byte) => byte.toString(16).toUpperCase().padStart(2, '0')).join(' ');
}

// Backspace presses that empty a short field before typing (the caret starts at its end).
const erase = '\uE003'.repeat(6);
const bytesOf = (hex) => hex.map((pair) => Number.parseInt(pair, 16));
const ascii = (text) => [...text].map((character) => character.charCodeAt(0));

describe('settings pages against a second-product module', () => {
  let program;
  let module;
  let session;
  let page;

  before(async () => {
    module = await startModule({ productMode: 1 });
    program = await openProgram();
    ({ session } = program);
    module.watch(program.pid);
    page = pageControls(session);
  });

  after(async () => {
    await program?.close();
    await module?.stop();
  });

  it('connects and shows the product page of the second product', async () => {
    const config = { port: module.port, baudRate: 115200, address: 0, timeoutMs: 3000, simulation: false };
    const connected = await invoke(session, 'connect_device', { config });
    assert.equal(connected.value?.connected, true, JSON.stringify(connected));
    assert.equal(await module.next('the settings request'), `request 0x31 ${requestFrame(0, 0x31, [])}`);
    await page.waitForText('//h1', '墨角蝉扩展', 'the product page');
    await page.waitForText('//*[contains(@class, "product-hero")]//p', '已识别产品模式 · PRODUCT 01', 'the hero line');

    await page.press(page.button('使用说明'), 'the guide button');
    await page.waitForText('//dialog[contains(@class, "product-guide")]//h3', 'TTS 语音播报', 'the guide');
    const guideStart = await page.shownText('//dialog[contains(@class, "product-guide")]//p');
    assert.match(guideStart, /^读取卡片数据块/, 'no simulator note with a real module');
    await page.press(page.button('关闭说明'), 'the close button of the guide');
    await until(async () => !(await session.execute('return document.querySelector(".product-guide").open')), 'the guide to close');
  });

  it('sends the start-up timing with its exact bytes and reads it back', async () => {
    const delay = await page.control('//input[ancestor::label[.//span[normalize-space()="系统启动延时 (ms)"]]]', 'the delay field');
    await session.type(delay, `${erase}1200`);
    assert.equal(await session.property(delay, 'value'), '1200');
    await page.press(page.button('保存启动时序'), 'the timing button');
    const timing = [0xc4, 0x09, 0xb0, 0x04];
    assert.equal(await module.next('the timing request'), `request 0x32 ${requestFrame(0, 0x32, timing)}`);
    await page.toast('设置启动时序成功');
    await page.waitForText('//*[contains(@class, "product-help") and starts-with(normalize-space(), "已保存时序")]',
      '已保存时序 · 1200 ms → 2500 ms', 'the saved timing');
    await session.evaluate('async () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
    screenshot(artefact('settings-product-page.png'));
  });

  it('loads keys with their exact bytes and leaves nothing of them in the log or on the page', async () => {
    await page.showPage('密钥管理');
    await session.type(await page.control('//input[@aria-label="Key A"]', 'the Key A input'), keyA.join(' ').toLowerCase());
    await page.press(page.button('装载密钥'), 'the load button');
    const details = await page.waitForText('//dialog[@open]//pre', /Key A/, 'the confirmation');
    assert.doesNotMatch(details, keyPattern);
    await page.press('//dialog[@open]//button[normalize-space()="确认执行"]', 'the confirm button');
    const sent = [...bytesOf(keyA), ...bytesOf(keyA), ...ascii('RX20KY')];
    assert.equal(await module.next('the key request'), `request 0x2b ${requestFrame(0, 0x2b, sent)}`);
    await page.toast('装载密钥成功');
    assert.equal(await session.property(await session.find('//input[@aria-label="Key A"]'), 'value'), '');

    const snapshot = (await invoke(session, 'get_snapshot')).value;
    const keyEntries = snapshot.logs.filter((entry) => (entry.command & 0x7f) === 0x2b);
    assert.deepEqual(keyEntries.map((entry) => entry.direction), ['tx', 'rx']);
    assert.equal(keyEntries[0].hex, '[密钥帧已隐藏]');
    for (const entry of snapshot.logs) assert.doesNotMatch(`${entry.hex} ${entry.message}`, keyPattern);

    assert.doesNotMatch(await session.execute('return document.body.innerText'), keyPattern);
    await page.showPage('通信日志');
    await page.control('//table[contains(@class, "log-table")]', 'the log table');
    assert.doesNotMatch(await session.execute('return document.body.innerText'), keyPattern);
  });

  it('sends 0x7F in the address and the data doubled, and the module answers each request', async () => {
    const execute = (command, parameters) =>
      invoke(session, 'execute_command', { request: { command, parameters, confirmedWrite: true } });
    const moved = await execute(0x2d, [0x7f, ...ascii('ADR')]);
    assert.equal(moved.value?.status, 0, JSON.stringify(moved));
    assert.equal(await module.next('the address request'), `request 0x2d ${requestFrame(0, 0x2d, [0x7f, ...ascii('ADR')])}`);
    const timing = [0x7f, 0x01, 0x7f, 0x02];
    const timed = await execute(0x32, timing);
    assert.equal(timed.value?.status, 0, JSON.stringify(timed));
    assert.equal(await module.next('the timing request'), `request 0x32 ${requestFrame(0x7f, 0x32, timing)}`);
    assert.deepEqual(timed.value.data, [0, ...timing]);
  });
});
