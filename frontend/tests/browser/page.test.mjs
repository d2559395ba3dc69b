// The built page in a plain browser: start-up against the in-page simulator, the language choice,
// the fatal-error screen, and the calls it makes through the desktop shell's script interface.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { pageScripts, useBrowser } from './harness.mjs';

const harness = useBrowser();

const rootReady = (page) => page.waitForFunction(() => (document.getElementById('root')?.childElementCount ?? 0) > 0);
const language = (page) => page.evaluate(() => document.documentElement.lang);
const title = (page) => page.evaluate(() => document.title);
const bodyText = (page) => page.locator('body').innerText();
// The page's own script files that the browser fetched.
const loadedScripts = (page) =>
  page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name).filter((name) => name.endsWith('.js')));
const simulatorScript = /\/browserSimulator-[^/]*\.js$/;

describe('start-up in a plain browser', () => {
  it('runs against the in-page simulator under the release policy, in Chinese', async () => {
    const { page, context, problems } = await harness.openPage();
    await rootReady(page);
    assert.equal(await language(page), 'zh-CN');
    assert.equal(await title(page), '翎鹬1号 · RX-20');
    assert.equal(await page.evaluate(() => '__RX20__' in window), false);
    // Several polls of the simulator answer without a failure.
    await page.waitForTimeout(1500);
    assert.equal(await page.locator('.fatal-error').count(), 0);
    assert.equal(await page.locator('.toast.error').count(), 0);
    assert.equal(await page.locator('.window-controls').count(), 0);
    assert.match(await bodyText(page), /读卡工作台/);
    assert.ok((await loadedScripts(page)).some((name) => simulatorScript.test(name)), 'the simulator is a script of its own');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('loads each page as a script of its own, and draws a chosen page before the next frame', async () => {
    const { page, context, problems } = await harness.openPage();
    await rootReady(page);
    // The harness has waited for every page's script: the others load once the first is drawn.
    assert.equal(new Set((await loadedScripts(page)).map((name) => pageScripts.exec(name)?.[1]).filter(Boolean)).size, 7);
    const emptyFrames = await page.evaluate(async () => {
      const empty = [];
      for (const button of document.querySelectorAll('nav .nav-item')) {
        button.click();
        await new Promise((drawn) => requestAnimationFrame(drawn));
        if ((document.querySelector('.page-content')?.childElementCount ?? 0) === 0) empty.push(button.textContent);
      }
      return empty;
    });
    assert.deepEqual(emptyFrames, []);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('starts in Chinese for any stored language but "en"', async () => {
    const { page, context } = await harness.openPage({
      initScript: () => localStorage.setItem('rx20.language', 'EN'),
    });
    await rootReady(page);
    assert.equal(await language(page), 'zh-CN');
    assert.equal(await page.locator('.language-toggle').getAttribute('aria-label'), 'Switch to English');
    await context.close();
  });
});

describe('the language choice', () => {
  it('switches the whole page and keeps the choice across a reload', async () => {
    const { page, context, problems } = await harness.openPage();
    await rootReady(page);
    await page.getByRole('button', { name: 'Switch to English' }).click();
    assert.equal(await language(page), 'en');
    assert.equal(await title(page), 'Quillmot No. 1 · RX-20');
    const english = await bodyText(page);
    assert.match(english, /Reader Workbench/);
    assert.doesNotMatch(english, /读卡工作台/);
    assert.equal(await page.evaluate(() => localStorage.getItem('rx20.language')), 'en');

    await page.reload();
    await rootReady(page);
    assert.equal(await language(page), 'en');
    assert.equal(await title(page), 'Quillmot No. 1 · RX-20');
    assert.match(await bodyText(page), /Reader Workbench/);

    await page.getByRole('button', { name: '切换到中文' }).click();
    assert.equal(await language(page), 'zh-CN');
    assert.match(await bodyText(page), /读卡工作台/);
    assert.equal(await page.evaluate(() => localStorage.getItem('rx20.language')), 'zh-CN');
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('a drawing failure', () => {
  it('shows only the fatal-error screen, and its button brings the page back', async () => {
    const { page, context } = await harness.openPage();
    await rootReady(page);
    // Make the translation of one visible text fail, then redraw everything in English.
    await page.evaluate(() => {
      const get = Map.prototype.get;
      Map.prototype.get = function (key) {
        if (key === '读卡工作台') throw new Error('工作台无法绘制');
        return get.call(this, key);
      };
    });
    await page.getByRole('button', { name: 'Switch to English' }).click();
    const fatal = page.locator('#root > main.fatal-error');
    await fatal.waitFor();
    assert.equal(await page.locator('#root > *').count(), 1);
    assert.equal(await page.locator('body dialog, .toast, .app-shell').count(), 0);
    assert.equal(await fatal.locator('h1').textContent(), 'The interface could not be displayed');
    assert.equal(await fatal.locator('p').textContent(), '工作台无法绘制');

    await fatal.getByRole('button', { name: 'Reload' }).click();
    await page.waitForFunction(() => !document.querySelector('.fatal-error') && document.getElementById('root')?.childElementCount);
    assert.match(await bodyText(page), /Reader Workbench/);
    await context.close();
  });
});

describe('inside the desktop shell', () => {
  it('sends device calls to the shell by name, always with an argument object', async () => {
    const { page, context } = await harness.openPage({
      initScript: () => {
        const calls = [];
        const empty = {
          connection: { connected: false, simulation: false, port: '', baudRate: 115200, address: 0, profile: 'current' },
          logs: [], lastCard: null, stats: { tx: 0, rx: 0, errors: 0 }, simulationCardPresent: true,
          simulationUid: 'E045AFAB', autoMode: null, autoBlock: null, configuration: null,
        };
        const answers = { get_snapshot: () => empty, list_ports: () => [] };
        const settled = () => Promise.resolve();
        const shell = {
          inShell: true,
          invoke(cmd, args) {
            calls.push([cmd, JSON.stringify(args)]);
            return answers[cmd] ? Promise.resolve(answers[cmd]()) : Promise.reject(`unknown command ${cmd}`);
          },
          isMaximized: () => Promise.resolve(false),
          isFullscreen: () => Promise.resolve(false),
          scaleFactor: () => Promise.resolve(1),
          outerPosition: () => Promise.resolve({ x: 0, y: 0 }),
          setPosition: settled, startDragging: settled, minimize: settled,
          toggleMaximize: settled, unminimize: settled, close: settled,
          onResized: () => () => {},
        };
        Object.defineProperty(window, '__RX20__', { value: Object.freeze(shell) });
        Object.defineProperty(window, '__shellCalls', { value: calls });
      },
    });
    await rootReady(page);
    await page.waitForFunction(() => window.__shellCalls.filter(([cmd]) => cmd === 'get_snapshot').length >= 2);
    const calls = await page.evaluate(() => window.__shellCalls);
    assert.deepEqual(calls.find(([cmd]) => cmd === 'get_snapshot'), ['get_snapshot', '{}']);
    assert.ok(calls.every(([, args]) => args.startsWith('{')), JSON.stringify(calls));
    assert.equal(await page.locator('.fatal-error').count(), 0);
    const scripts = await loadedScripts(page);
    assert.ok(!scripts.some((name) => simulatorScript.test(name)), `the shell fetched the simulator: ${scripts}`);
    await context.close();
  });
});
