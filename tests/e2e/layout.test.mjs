// The layout checks of the browser test (frontend/tests/browser/layoutProbe.mjs) in the program's
// own web view, whose engine draws some of the faults the browser's does not: at the default, the
// common laptop and the minimum window size, in Chinese and in English, with the simulator connected.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { layoutPages, layoutProbe, readUntilSent, selectTrafficRow, showPage, workbenchPlaces } from '../../frontend/tests/browser/layoutProbe.mjs';
import { artefact, openProgram, resizeWindow, screenshot, sleep, until } from './harness/harness.mjs';

const keys = { Escape: '\uE00C' };
const sizes = [[1280, 820], [1366, 768], [900, 640]];

// A driver for layoutPages over the WebDriver session of the program's window.
function windowDriver(program, language) {
  const { session } = program;
  const evaluate = async (probe, argument) => {
    const { value, rejected } = await session.evaluate(`async (argument) => (${probe})(argument)`, argument ?? null);
    if (rejected !== undefined) throw new Error(`the page rejected ${probe.name}: ${rejected}`);
    return value;
  };
  const settle = () => evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
  return {
    evaluate,
    settle,
    // Clicks the first match, again while the page replaces it between the look-up and the click.
    click: (selector) => until(async () => {
      try {
        const found = await session.command('POST', '/element', { using: 'css selector', value: selector });
        await session.click(Object.values(found)[0]);
        return true;
      } catch (error) {
        if (['no such element', 'stale element reference'].includes(error.webdriver?.error)) return false;
        throw error;
      }
    }, selector),
    key: (name) => session.command('POST', '/actions', {
      actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: keys[name] }, { type: 'keyUp', value: keys[name] }] }],
    }),
    resize: async ([width, height]) => {
      resizeWindow(program.pid, width, height);
      await until(() => evaluate(([w, h]) => innerWidth === w && innerHeight === h, [width, height]), `the window at ${width} x ${height}`);
      await sleep(300);
      await settle();
    },
    look: async (name) => {
      await sleep(250);
      screenshot(artefact(`layout-${language}-${name}.png`));
    },
  };
}

describe('the layout in the program window', () => {
  let program;

  before(async () => {
    program = await openProgram();
    const { session } = program;
    await session.execute(`localStorage.setItem('rx20.preferences', JSON.stringify({ theme: 'light', dayTheme: 'light',
      nightTheme: 'graphite', density: 'comfortable', motion: 'reduced' }));`);
    // The driver's refresh answers once the new document has loaded: no look-up meets the old one unloading.
    await session.command('POST', '/refresh', {});
    await until(() => session.execute('return document.readyState === "complete" && !!window.__RX20__ && !!document.querySelector(".connect-button")'), 'the page');
    const driver = windowDriver(program, 'zh-CN');
    await driver.click('.connection-strip select option[value="simulation"]');
    await driver.click('.connection-strip .connect-button');
    await until(() => session.execute('return !!document.querySelector(".connection-badge.online")'), 'the simulator connected');
  });

  after(() => program?.close());

  // In Chinese, before the walk reads the whole card (whose last block the decoder hides): the
  // decoder's readings whole at the laptop and the minimum size; at the minimum size, where the
  // workbench is tightest, the counters reaching two digits move nothing; at both sizes either kind
  // of entry in the detail pane (with bytes, and a session event without) moves nothing.
  it('keeps the workbench still as the counters grow and for either kind of entry', async () => {
    const driver = windowDriver(program, 'zh-CN');
    await driver.evaluate(showPage, 0);
    for (const size of [[1366, 768], [900, 640]]) {
      await driver.resize(size);
      const readings = (await driver.evaluate(layoutProbe)).filter((fault) => fault.includes('reading'));
      assert.deepEqual(readings, [], `the decoder's readings at ${size.join(' x ')}`);
    }
    const sent = async () => Number(await driver.evaluate(() => document.querySelector('.traffic-counter.tx b').textContent));
    assert.ok(await sent() < 10, 'the sent-frame counter starts with one digit');
    const before = await driver.evaluate(workbenchPlaces);
    assert.ok(await driver.evaluate(readUntilSent, 10) >= 10, 'ten frames sent');
    const grown = await driver.evaluate(workbenchPlaces);
    assert.deepEqual(grown, before, 'the counters at two digits');
    for (const size of [[900, 640], [1366, 768]]) {
      await driver.resize(size);
      const kinds = {};
      for (const direction of ['tx', 'system']) {
        assert.ok(await driver.evaluate(selectTrafficRow, direction), `a ${direction} row`);
        kinds[direction] = await driver.evaluate(workbenchPlaces);
      }
      await driver.look(`${size.join('x')}-entry-kinds`);
      await driver.click('.traffic-detail-heading .btn-ghost');
      assert.deepEqual(kinds.system, kinds.tx, `a session event in the detail pane at ${size.join(' x ')}`);
      if (size[0] === 900) assert.deepEqual(kinds.tx, before, 'a selected frame in the detail pane');
    }
  });

  for (const language of ['zh-CN', 'en']) {
    it(`finds no fault in ${language}`, async () => {
      const driver = windowDriver(program, language);
      if (await driver.evaluate(() => document.documentElement.lang) !== language) {
        await driver.click('.language-toggle');
        await until(() => driver.evaluate((wanted) => document.documentElement.lang === wanted, language), `the page in ${language}`);
      }
      const found = await layoutPages(driver, sizes);
      assert.deepEqual(found, [], `${found.length} faults:\n${found.join('\n')}`);
    });
  }
});
