// The real window: the test build of the program under Xvfb with openbox, driven through
// WebKitWebDriver. Run by run.sh, which provides the display and the variables below.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import {
  Driver, activateWindow, artefact, downloads, invoke, isMaximised, isMinimised, maximiseByDesktop, openProgram,
  pageControls, pointer, productBinary, resizeWindow, running, screenshot, shellCall, sleep,
  startModule, traceRelease, until, windowTitle,
} from './harness/harness.mjs';
import { descendants } from './harness/processes.mjs';

// The program's own close of the port comes before its end, in the record taken as both happened.
async function assertReleasedBeforeEnd(trace) {
  const { released, ended } = await trace.result();
  assert.ok(released !== undefined, 'the program ended without closing the port itself');
  assert.ok(released < ended, `the port was closed at ${released}, after the program ended at ${ended}`);
}

describe('the program window', () => {
  let program;
  let session;

  before(async () => {
    program = await openProgram();
    ({ session } = program);
  });

  after(() => program?.close());

  it('reports the program as the WebDriver browser and shows the embedded page', async () => {
    assert.equal(session.capabilities.browserName, 'rx20-kivrel');
    assert.equal(await session.command('GET', '/url'), 'rx20://localhost/index.html');
    // Centred on the 1600 x 1000 screen of run.sh.
    assert.deepEqual(await shellCall(session, 'outerPosition'), { value: { x: 160, y: 90 } });
    await until(() => session.execute('return document.getElementById("root").childElementCount > 0'), 'the app');
  });

  it('leaves a picture of the screen as it opened', async () => {
    await sleep(500);
    screenshot(artefact('window.png'));
  });

  it('runs the module script but blocks an injected inline script; inline styles apply', async () => {
    const outcome = await session.evaluate(`async () => {
      const script = document.createElement('script');
      script.textContent = 'window.inlineScriptRan = true;';
      document.body.append(script);
      const styled = document.createElement('div');
      styled.setAttribute('style', 'color: rgb(1, 2, 3)');
      document.body.append(styled);
      await new Promise((resolve) => setTimeout(resolve, 100));
      return { ran: window.inlineScriptRan === true, color: getComputedStyle(styled).color };
    }`);
    assert.deepEqual(outcome, { value: { ran: false, color: 'rgb(1, 2, 3)' } });
  });

  it('serves only embedded files and allows the page no network connection', async () => {
    const outcome = await session.evaluate(`async () => {
      const load = (src) => new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve('loaded');
        image.onerror = () => resolve('refused');
        image.src = src;
      });
      const icon = document.querySelector('link[rel=icon][type="image/svg+xml"]').getAttribute('href');
      const fetched = await fetch('/index.html').then(() => 'fetched', () => 'refused');
      return { icon: await load(icon), missing: await load('/assets/missing.png'), upper: await load(icon.toUpperCase()), fetched };
    }`);
    assert.deepEqual(outcome, { value: { icon: 'loaded', missing: 'refused', upper: 'refused', fetched: 'refused' } });
  });

  it('answers get_snapshot with the fresh-start snapshot', async () => {
    const { value } = await invoke(session, 'get_snapshot');
    assert.deepEqual(value, {
      connection: { connected: false, simulation: false, port: '', baudRate: 115200, address: 0, profile: 'current' },
      logs: [],
      lastCard: null,
      stats: { tx: 0, rx: 0, errors: 0 },
      simulationCardPresent: true,
      simulationUid: 'E045AFAB',
      autoMode: null,
      autoBlock: null,
      configuration: null,
    });
  });

  it('collects the page\'s garbage on demand, for soak measurements', async () => {
    const alive = () => session.execute('return window.__refs.filter((ref) => ref.deref() !== undefined).length');
    await session.execute(`window.__kept = Array.from({ length: 100 }, () => ({ payload: new Array(64) }));
      window.__refs = window.__kept.map((kept) => new WeakRef(kept))`);
    // Kept through one collection, the objects are old: only a full collection frees them.
    await session.execute('window.__rx20CollectGarbage(); window.__kept = null');
    assert.ok((await alive()) >= 95, 'the dropped objects went before the collection');
    await session.execute('window.__rx20CollectGarbage()');
    // The stack is scanned conservatively, so a stray word may keep one or two alive.
    assert.ok((await alive()) <= 5, 'the dropped objects survived the collection');
  });

  it('refuses names of no command, naming them', async () => {
    for (const name of ['get_snapshoot', 'Get_snapshot', 'get_snapshot ', 'window:frobnicate']) {
      assert.deepEqual(await invoke(session, name), { rejected: `Command ${name} not found` });
    }
  });

  it('passes command errors through as they came, on an interface the page cannot replace', async () => {
    assert.deepEqual(await invoke(session, 'simulate_next_card'), {
      rejected: { code: 'not_simulation', message: '此操作需要连接模拟设备' },
    });
    const sealed = await session.execute(`const shell = window.__RX20__;
      try { window.__RX20__ = {}; } catch { /* strict pages throw */ }
      try { shell.invoke = null; } catch { /* frozen */ }
      return window.__RX20__ === shell && Object.isFrozen(shell) && typeof shell.invoke === 'function' && shell.inShell;`);
    assert.equal(sealed, true);
  });

  it('refuses a call that does not carry the invoke key', async () => {
    const outcome = await session.evaluate(`async () =>
      window.webkit.messageHandlers.rx20.postMessage(JSON.stringify({ key: 'guess', cmd: 'get_snapshot', args: {} }))`);
    assert.deepEqual(outcome, { rejected: "The call does not carry this program's invoke key." });
  });

  it('gives sub-frames no bridge and refuses their calls', async () => {
    const outcome = await session.evaluate(`async () => {
      const frame = document.createElement('iframe');
      frame.src = '/index.html';
      const loaded = new Promise((resolve) => { frame.onload = resolve; });
      document.body.append(frame);
      await loaded;
      const inner = frame.contentWindow;
      const raw = await inner.webkit.messageHandlers.rx20.postMessage(JSON.stringify({ cmd: 'get_snapshot', args: {} }))
        .then(() => 'answered', (error) => error.message);
      frame.remove();
      return { bridge: inner.__RX20__ !== undefined, raw };
    }`);
    assert.deepEqual(outcome, { value: { bridge: false, raw: "The call does not carry this program's invoke key." } });
  });

  it('refuses window commands outside the capability', async () => {
    const before = await session.command('GET', '/window/rect');
    for (const [name, args] of [['window:set_size', { width: 950, height: 700 }], ['window:set_title', { title: 'x' }]]) {
      assert.deepEqual(await invoke(session, name, args), {
        rejected: `The command ${name} is not allowed for the window main: the capability main-capability does not grant it.`,
      });
    }
    const rect = await session.command('GET', '/window/rect');
    assert.equal(rect.width, before.width);
    assert.equal(rect.height, before.height);
  });

  it('refuses navigation to another origin and new windows', async () => {
    const opened = await session.execute('return window.open("rx20://localhost/index.html") === null');
    assert.equal(opened, true);
    await session.execute('location.href = "https://example.com/"; return null;');
    await sleep(200);
    assert.equal(await session.command('GET', '/url'), 'rx20://localhost/index.html');
  });

  it('moves the window to a position in physical pixels', async () => {
    assert.deepEqual(await shellCall(session, 'setPosition', { x: 120, y: 70 }), { value: null });
    const moved = await until(async () => {
      const { value } = await shellCall(session, 'outerPosition');
      return value.x === 120 && value.y === 70 && value;
    }, 'the move');
    assert.deepEqual(moved, { x: 120, y: 70 });
    assert.deepEqual(await shellCall(session, 'scaleFactor'), { value: 1 });
  });

  it('opens 1280 x 820 and does not shrink below 900 x 640', async () => {
    const rect = await session.command('GET', '/window/rect');
    assert.deepEqual([rect.width, rect.height], [1280, 820]);
    resizeWindow(program.pid, 400, 300);
    let shrunk;
    await until(async () => {
      shrunk = await session.command('GET', '/window/rect');
      return shrunk.width !== rect.width;
    }, 'the resize to the smallest size');
    assert.deepEqual([shrunk.width, shrunk.height], [900, 640]);
  });

  it('moves with a drag that starts in the page and resizes from its edges', async () => {
    await session.execute(`const bar = document.createElement('div');
      bar.id = 'e2e-title-bar';
      bar.setAttribute('style', 'position: fixed; left: 100px; top: 100px; width: 200px; height: 40px; z-index: 99999');
      bar.addEventListener('mousedown', (event) => { event.preventDefault(); window.__RX20__.startDragging(); });
      document.body.append(bar); return null;`);
    const start = (await shellCall(session, 'outerPosition')).value;
    pointer(start.x + 150, start.y + 120, [[50, 30], [100, 60]]);
    await until(async () => {
      const { value } = await shellCall(session, 'outerPosition');
      return value.x === start.x + 100 && value.y === start.y + 60;
    }, 'the move');
    await session.execute('document.getElementById("e2e-title-bar").remove(); return null;');

    const rect = await session.command('GET', '/window/rect');
    pointer(rect.x + rect.width - 2, rect.y + 300, [[50, 0], [100, 0]]);
    await until(async () => (await session.command('GET', '/window/rect')).width === rect.width + 100, 'the resize');
  });

  it('maximises and restores, telling the page each time', async () => {
    await session.execute(`window.resizeCount = 0;
      window.stopResized = window.__RX20__.onResized(() => { window.resizeCount += 1; }); return null;`);
    await sleep(100);
    for (const maximised of [true, false]) {
      const count = await session.execute('return window.resizeCount');
      assert.deepEqual(await shellCall(session, 'toggleMaximize'), { value: null });
      await until(async () => (await shellCall(session, 'isMaximized')).value === maximised, 'the new state');
      await until(async () => (await session.execute('return window.resizeCount')) > count, 'a resize notification');
    }
    await session.execute('window.stopResized(); window.stopResized(); return null;');
  });

  it('minimises and unminimises', async () => {
    await shellCall(session, 'minimize');
    await until(() => isMinimised(program.pid), 'the minimised state');
    await shellCall(session, 'unminimize');
    await until(() => !isMinimised(program.pid), 'the restored state');
  });

  it('saves offered downloads into the Downloads folder without overwriting', async () => {
    mkdirSync(downloads, { recursive: true });
    writeFileSync(path.join(downloads, 'rx20-memory-test.json'), 'older');
    await session.execute(`const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob(['{"format":"rx20-memory-v1"}'], { type: 'application/json' }));
      link.download = 'rx20-memory-test.json';
      link.click(); return null;`);
    const saved = path.join(downloads, 'rx20-memory-test (1).json');
    await until(() => existsSync(saved) && readFileSync(saved, 'utf8').length > 0, 'the download');
    assert.equal(readFileSync(saved, 'utf8'), '{"format":"rx20-memory-v1"}');
    assert.equal(readFileSync(path.join(downloads, 'rx20-memory-test.json'), 'utf8'), 'older');
  });

  it('ends when its window closes', async () => {
    await session.execute('localStorage.setItem("rx20.e2e", "kept"); return null;');
    // The web processes store local storage as they wind down: they must end on their own, not
    // be ended by the test's clean-up.
    const helpers = descendants(program.pid);
    assert.ok(helpers.length > 0, 'the program has no web processes');
    await session.execute('setTimeout(() => window.__RX20__.close(), 50); return null;');
    await until(() => !running(program.pid), 'the program to end');
    await until(() => helpers.every((helper) => !running(helper)), 'the web processes to end after the program');
  });
});

describe('the product build', () => {
  it('refuses to be driven by WebDriver', { skip: !productBinary }, async () => {
    const driver = await Driver.start();
    try {
      await assert.rejects(driver.newSession(productBinary, 'rx20-kivrel'), /session not created/);
    } finally {
      await driver.stop();
    }
  });
});

describe('closing while connected to a module', () => {
  let program;
  let module;

  after(async () => {
    await program?.close();
    await module?.stop();
  });

  it('keeps local storage from the last run and, with a command in flight, closes the port before the process ends', async () => {
    module = await startModule();
    program = await openProgram();
    const { session, pid } = program;
    module.watch(pid);
    assert.equal(await session.execute('return localStorage.getItem("rx20.e2e")'), 'kept');

    const config = { port: module.port, baudRate: 115200, address: 0, timeoutMs: 8000, simulation: false };
    const connected = await invoke(session, 'connect_device', { config });
    assert.equal(connected.value?.connected, true, JSON.stringify(connected));
    assert.equal(await module.next('the settings request'), 'request 0x31');

    // A card read that the module never answers is still waiting when the window closes.
    await session.execute(`window.__RX20__.invoke('execute_command', { request: { command: 16, parameters: [] } });
      return null;`);
    assert.equal(await module.next('the card read'), 'request 0x10');
    const trace = await traceRelease(pid, module.port);
    await session.execute('setTimeout(() => window.__RX20__.close(), 50); return null;');
    assert.match(await module.next('the hang-up'), /^hangup /);
    await assertReleasedBeforeEnd(trace);
  });
});

describe('a user at the window, with a module on a pseudo-terminal', () => {
  // The module sends the UID bytes 5A 17 C0 DE; the program reads them as a little-endian number.
  // The card number in hex and decimal, as the workbench's card values show them.
  const cardShown = /卡号 HEX\s*DEC0175A[\s\S]*卡号 DEC\s*3737130842/;
  let module;
  let program;
  let session;
  let pid;
  let page;

  const logRows = (direction) =>
    session.execute(`return document.querySelectorAll('.log-table tr[data-direction="${direction}"]').length`);

  before(async () => {
    module = await startModule({ card: '5A17C0DE' });
    program = await openProgram();
    ({ session, pid } = program);
    module.watch(pid);
    page = pageControls(session);
  });

  after(async () => {
    await program?.close();
    await module?.stop();
  });

  it('connects from the connection panel to a port typed by hand and picked from the list', async () => {
    const { button, control, press, shownText, toast, waitForText } = page;
    const kind = await control('//select[option[@value="serial"]]', 'the connection kind');
    await session.click(await session.find('//select/option[@value="simulation"]'));
    await control('//select[option[@value="1"]]', 'the simulated product choice');
    await session.click(await session.find('//select/option[@value="serial"]'));
    assert.equal(await session.property(kind, 'value'), 'serial');

    await press(button('手动输入'));
    await session.type(await control('//input[@aria-label="手动串口"]', 'the port input'), module.port);
    await press(button('返回列表'));
    await press('//button[@role="combobox" and @aria-label="串口"]', 'the port trigger');
    const typed = `//li[@role="option" and .//span[normalize-space()="${module.port}"] and .//small[normalize-space()="未检测到 / 手动指定"]]`;
    await press(typed, 'the typed port among the options');
    assert.equal(await shownText('//button[@role="combobox"]'), module.port);
    assert.equal(await session.find('//ul[@role="listbox"]'), null);

    await press(button('连接设备'));
    assert.equal(await module.next('the settings request'), 'request 0x31');
    await toast('串口连接成功');
    await waitForText('//*[contains(@class, "connection-badge")]', '设备在线', 'the online badge');
    // The summary line is drawn only in narrow windows; its text names the port all the same.
    assert.equal(await session.execute('return document.querySelector(".connection-summary strong").textContent'), module.port);
    await waitForText(button('断开连接'), '断开连接', 'the disconnect button');
  });

  it('reads a card number with the read button, showing the toast, the card and new log entries', async () => {
    const { button, control, press, showPage, toast, waitForText } = page;
    await showPage('通信日志');
    await control('//table[contains(@class, "log-table")]', 'the log table');
    const sent = await logRows('tx');
    const received = await logRows('rx');
    await showPage('读卡工作台');

    await press(button('读取卡号'));
    assert.equal(await module.next('the card read'), 'request 0x10');
    await toast('读取卡号成功');
    await waitForText('//dl[contains(@class, "reader-values")]', cardShown, 'the last card');
    // A picture of the connected window with the card read, once the page has drawn it.
    await session.evaluate(`async () => {
      document.querySelector('.reader-values').scrollIntoView({ block: 'center' });
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    }`);
    screenshot(artefact('window-connected.png'));

    await showPage('通信日志');
    await until(async () => (await logRows('tx')) === sent + 1 && (await logRows('rx')) > received, 'the new log entries');
    await showPage('读卡工作台');
  });

  it('takes its title from the page, following a language switch', async () => {
    const { press } = page;
    assert.equal(windowTitle(pid), '翎鹬1号 · RX-20');
    const toggle = '//button[contains(@class, "language-toggle")]';
    await press(toggle, 'the language toggle');
    try {
      await until(() => windowTitle(pid) === 'Quillmot No. 1 · RX-20', 'the English title');
      assert.equal(await session.execute('return document.title'), 'Quillmot No. 1 · RX-20');
    } finally {
      // Back to Chinese, whose labels the next checks look for.
      await press(toggle, 'the language toggle');
    }
    await until(() => windowTitle(pid) === '翎鹬1号 · RX-20', 'the Chinese title');
  });

  it('minimises, maximises and restores from the window controls, relabelling the maximise button', async () => {
    const { button, clickCentre, control } = page;
    await clickCentre(button('最小化窗口'), 'the minimise button');
    await until(() => isMinimised(pid), 'the minimised state');
    activateWindow(pid);
    await until(() => !isMinimised(pid), 'the window shown again');

    await clickCentre(button('最大化窗口'), 'the maximise button');
    await until(() => isMaximised(pid), 'the maximised state');
    const restore = await control(button('还原窗口'), 'the restore button');
    assert.equal(await session.command('GET', `/element/${restore}/attribute/title`), '还原窗口');
    assert.deepEqual(await session.command('GET', '/window/rect').then(({ width, height }) => [width, height]), [1600, 1000]);

    await clickCentre(button('还原窗口'), 'the restore button');
    await until(() => !isMaximised(pid), 'the restored state');
    await control(button('最大化窗口'), 'the maximise button again');
    assert.equal(await session.find(button('还原窗口')), null);
  });

  it('relabels the maximise button when the window manager maximises or restores the window', async () => {
    const { button, control } = page;
    maximiseByDesktop(pid, 'add');
    await until(() => isMaximised(pid), 'the maximised state');
    await control(button('还原窗口'), 'the restore button');
    maximiseByDesktop(pid, 'remove');
    await until(() => !isMaximised(pid), 'the restored state');
    await control(button('最大化窗口'), 'the maximise button');
    assert.equal(await session.find(button('还原窗口')), null);
  });

  it('moves with a drag on the drag handle', async () => {
    const { centre, control } = page;
    const handle = await control('//div[contains(@class, "window-drag-handle")]', 'the drag handle');
    const start = await session.command('GET', '/window/rect');
    const { x, y } = await centre(handle);
    pointer(x, y, [[-40, 20], [-80, 40]]);
    await until(async () => {
      const moved = await session.command('GET', '/window/rect');
      return moved.x === start.x - 80 && moved.y === start.y + 40;
    }, 'the move');
  });

  it('closes with the close button: the port is let go while the program runs, then the program ends', async () => {
    const { button, clickCentre } = page;
    const trace = await traceRelease(pid, module.port);
    await clickCentre(button('关闭窗口'), 'the close button');
    assert.match(await module.next('the hang-up'), /^hangup /);
    await assertReleasedBeforeEnd(trace);
  });
});
