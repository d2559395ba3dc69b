// The shell's and the settings pages' layout in the real window, in Chinese and English at the
// default size, the common laptop size and the smallest window size, with the simulator of the
// second product connected: one left edge for every page heading, every page whole in the window
// at the default and the laptop size (they all fill it there) and all but the workbench at the
// smallest, the settings pages keeping their
// bottom padding, the device values level and its mode choice whole, equal theme cards, a sidebar
// whose labels keep one line clear of the chevron and no label broken inside a word. The probes are
// those of the Chromium check (layoutShell.test.mjs).
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { artefact, openProgram, pageControls, resizeWindow, screenshot, until } from './harness/harness.mjs';
import { brokenWordFaults, deviceFaults, pageFaults, sidebarFaults, themeCardFaults } from '../../frontend/tests/browser/layoutShellProbe.mjs';

const pageIds = ['product', 'overview', 'memory', 'keys', 'device', 'logs', 'appearance'];
const paddedPages = ['product', 'keys', 'device'];
// At the minimum window every page but the workbench fills it (the workbench's own minimums ask for
// more than 640 px).
const sizes = [{ size: [1280, 820], fit: pageIds }, { size: [1366, 768], fit: pageIds },
  { size: [900, 640], fit: pageIds.filter((id) => id !== 'overview') }];

describe('shell layout in the real window', () => {
  let program;
  let session;

  before(async () => {
    program = await openProgram();
    ({ session } = program);
  });

  after(async () => {
    await program?.close();
  });

  // Runs one of the probes in the page and answers its result.
  const probe = async (fn, ...args) => {
    const { value, rejected } = await session.evaluate(`async (...args) => (${fn})(...args)`, ...args);
    if (rejected !== undefined) throw new Error(`${fn.name} failed in the page: ${rejected}`);
    return value;
  };

  // Waits for the window's new size, the shell's new height and a drawn frame.
  const resize = async ([width, height]) => {
    resizeWindow(program.pid, width, height);
    await until(() => session.execute(`return innerWidth === ${width} && innerHeight === ${height}
      && document.querySelector('.app-shell').getBoundingClientRect().height === ${height}`), `the window at ${width} x ${height}`);
    await session.evaluate('async () => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)))');
  };

  // Shows a page through its sidebar item and waits until its entry has ended.
  const visit = (index) => session.evaluate(`async (wanted) => {
    const item = document.querySelectorAll('.sidebar .nav-item')[wanted];
    item.click();
    while (!item.classList.contains('active')) await new Promise(requestAnimationFrame);
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
    await Promise.all(document.getAnimations().filter((animation) => animation.effect?.getComputedTiming().iterations !== Infinity)
      .map((animation) => animation.finished.catch(() => null)));
  }`, index);

  it('connects the simulator of the second product', async () => {
    const { control, press, button, toast } = pageControls(session);
    await control('//select[option[@value="simulation"]]', 'the connection kind');
    await session.click(await session.find('//select/option[@value="simulation"]'));
    await session.click(await control('//label[span[normalize-space()="模拟产品"]]//select/option[@value="1"]', 'the second product'));
    await press(button('连接设备'));
    await toast('模拟设备已连接');
    await until(() => session.execute('return document.querySelectorAll(".sidebar .nav-item").length === 7'), 'the product page in the sidebar');
  });

  // Each language in one of the densities (the buttons of the density choice in their order).
  for (const [language, density, choice] of [['zh-CN', 'compact', 1], ['en', 'comfortable', 0]]) {
    it(`lines up the headings, fits the pages and keeps the cards, the sidebar and the words whole in ${language}, ${density}`, async () => {
      await session.execute(`if (document.documentElement.lang !== ${JSON.stringify(language)}) document.querySelector('.language-toggle').click(); return null;`);
      await until(() => session.execute(`return document.documentElement.lang === ${JSON.stringify(language)}`), `the language ${language}`);
      await visit(pageIds.indexOf('appearance'));
      await session.execute(`document.querySelectorAll('.appearance-preferences .segmented > button')[${choice}].click(); return null;`);
      await until(() => session.execute(`return document.documentElement.dataset.density === ${JSON.stringify(density)}`), `the ${density} density`);
      const found = [];
      for (const { size, fit } of sizes) {
        await resize(size);
        let edge = null;
        for (const [index, id] of pageIds.entries()) {
          await visit(index);
          const result = await probe(pageFaults, { edge, mustFit: fit.includes(id), keepsPadding: paddedPages.includes(id) });
          edge = result.edge;
          found.push(...result.faults.map((fault) => `${size.join(' x ')}: ${fault}`));
          if (id === 'device') found.push(...(await probe(deviceFaults)).map((fault) => `${size.join(' x ')} device: ${fault}`));
          if (id === 'appearance') found.push(...(await probe(themeCardFaults)).map((fault) => `${size.join(' x ')} themes: ${fault}`));
          found.push(...(await probe(brokenWordFaults)).map((fault) => `${size.join(' x ')} "${id}": ${fault}`));
          // Each item once active, in the active item's weight.
          found.push(...(await probe(sidebarFaults)).map((fault) => `${size.join(' x ')} sidebar: ${fault}`));
        }
      }
      if (found.length > 0) screenshot(artefact(`layout-shell-${language}.png`));
      assert.deepEqual([...new Set(found)], []);
    });
  }
});
