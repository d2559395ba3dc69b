// The shell's and the settings pages' layout in Chromium: one left edge for every page heading,
// pages that fit the window and keep their bottom padding, the device page's values and mode
// choice, equal theme cards, a sidebar whose labels keep one line, Chinese dialog texts broken only
// between clauses, and the narrow window's drawer under the keyboard. tests/e2e/layout_shell.test.mjs runs the same probes in the real window.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { resize, useBrowser } from './harness.mjs';
import { clauseBreakFaults, deviceFaults, drawerFocusables, drawerState, pageFaults, sidebarFaults, themeCardFaults } from './layoutShellProbe.mjs';

const harness = useBrowser();

const preferences = (density) => ({ theme: 'light', dayTheme: 'light', nightTheme: 'graphite', density, motion: 'reduced' });

async function openShell(language, density = 'comfortable') {
  const opened = await harness.openPage({
    initScript: ([chosen, stored]) => {
      localStorage.setItem('rx20.language', chosen);
      localStorage.setItem('rx20.preferences', JSON.stringify(stored));
    },
    initArg: [language, preferences(density)],
  });
  // The second product lists every page.
  await opened.page.locator('.connection-strip select').nth(1).selectOption('1');
  await opened.page.locator('.connection-strip .connect-button').click();
  await opened.page.locator('.sidebar .nav-item').nth(6).waitFor();
  return opened;
}

const visit = (page, index) => page.evaluate(async (wanted) => {
  const item = document.querySelectorAll('.sidebar .nav-item')[wanted];
  item.click();
  while (!item.classList.contains('active')) await new Promise(requestAnimationFrame);
  await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
  // The page content's entry moves it until its animation has ended.
  await Promise.all(document.getAnimations().filter((animation) => animation.effect?.getComputedTiming().iterations !== Infinity)
    .map((animation) => animation.finished.catch(() => null)));
}, index);

// The window sizes, and the pages that must fit them without scrolling.
const sizes = [
  { size: [1280, 820], fit: ['device', 'appearance'] },
  { size: [1366, 768], fit: ['device'] },
  { size: [900, 640], fit: [] },
];
const pageIds = ['product', 'overview', 'memory', 'keys', 'device', 'logs', 'appearance'];
// The pages whose panels stand in the main element's flow, with its bottom padding under them.
const paddedPages = ['product', 'keys', 'device'];

describe('shell layout', { concurrency: 2 }, () => {
  for (const language of ['zh-CN', 'en']) {
    it(`lines up the headings, fits the device page and keeps the cards and the sidebar whole in ${language}`, async () => {
      const { page, context, problems } = await openShell(language);
      const found = [];
      for (const { size, fit } of sizes) {
        await resize(page, size);
        let edge = null;
        for (const [index, id] of pageIds.entries()) {
          await visit(page, index);
          const result = await page.evaluate(pageFaults, { edge, mustFit: fit.includes(id), keepsPadding: paddedPages.includes(id) });
          edge = result.edge;
          found.push(...result.faults.map((fault) => `${size.join(' x ')}: ${fault}`));
          if (id === 'device') found.push(...(await page.evaluate(deviceFaults)).map((fault) => `${size.join(' x ')} device: ${fault}`));
          if (id === 'appearance') found.push(...(await page.evaluate(themeCardFaults)).map((fault) => `${size.join(' x ')} themes: ${fault}`));
          // Each item once active, in the active item's weight.
          found.push(...(await page.evaluate(sidebarFaults)).map((fault) => `${size.join(' x ')} sidebar: ${fault}`));
        }
      }
      assert.deepEqual([...new Set(found)], []);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  it('shows the theme samples whole in the compact density too', async () => {
    const { page, context } = await openShell('zh-CN', 'compact');
    const found = [];
    await visit(page, pageIds.indexOf('appearance'));
    for (const size of [[1280, 820], [900, 640]]) {
      await resize(page, size);
      found.push(...(await page.evaluate(themeCardFaults)).map((fault) => `${size.join(' x ')}: ${fault}`));
    }
    assert.deepEqual(found, []);
    await context.close();
  });

  it('breaks the trailer confirmation and the product guide between clauses only', async () => {
    const { page, context, problems } = await openShell('zh-CN');
    const found = [];
    await visit(page, pageIds.indexOf('memory'));
    await page.getByRole('button', { name: '选择块 3', exact: true }).click();
    await page.getByRole('button', { name: '写入块', exact: true }).click();
    await page.locator('dialog[open] h2', { hasText: '写入块 3' }).waitFor();
    found.push(...await page.evaluate(clauseBreakFaults, 'dialog[open] p'));
    await page.locator('dialog[open] .dialog-actions').getByRole('button', { name: '取消' }).click();
    await visit(page, pageIds.indexOf('product'));
    await page.getByRole('button', { name: '使用说明' }).click();
    await page.locator('dialog.product-guide[open]').waitFor();
    for (const size of [[1280, 820], [720, 640]]) {
      await resize(page, size);
      found.push(...(await page.evaluate(clauseBreakFaults, 'dialog[open] p')).map((fault) => `${size.join(' x ')} guide: ${fault}`));
    }
    assert.deepEqual(found, []);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('keeps the closed drawer out of the Tab order, focuses it when opened and closes it on Escape', async () => {
    const { page, context, problems } = await openShell('zh-CN');
    await resize(page, [720, 640]);
    await page.locator('.sidebar').evaluate((drawer) => new Promise((moved) => {
      if (drawer.getBoundingClientRect().right <= 0) moved();
      else drawer.addEventListener('transitionend', moved, { once: true });
    }));
    assert.deepEqual(await page.evaluate(drawerFocusables), [], 'controls of the closed drawer that take the focus');
    // Shift+Tab from the menu button, the first control after the drawer, does not walk into it.
    await page.locator('.mobile-menu').focus();
    await page.keyboard.press('Shift+Tab');
    assert.notEqual((await page.evaluate(drawerState)).focus, 'drawer', 'Shift+Tab from the menu button');

    await page.locator('.mobile-menu').focus();
    await page.keyboard.press('Enter');
    await page.locator('.sidebar.open').waitFor();
    assert.deepEqual(await page.evaluate(drawerState), { open: true, focus: 'drawer' });
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-current')), 'page', 'the current page\'s item');
    // Tab stays in the open drawer.
    for (let press = 0; press < 12; press += 1) await page.keyboard.press('Tab');
    assert.equal((await page.evaluate(drawerState)).focus, 'drawer');

    await page.keyboard.press('Escape');
    await page.locator('.sidebar:not(.open)').waitFor();
    assert.deepEqual(await page.evaluate(drawerState), { open: false, focus: 'menu button' });
    // In a wide window the sidebar takes the focus as before.
    await resize(page, [1280, 820]);
    assert.ok((await page.evaluate(drawerFocusables)).length >= 7, 'the wide sidebar\'s items take the focus');
    assert.deepEqual(problems, []);
    await context.close();
  });
});
