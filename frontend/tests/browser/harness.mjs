// Shared set-up of the browser tests: Debian's Chromium driven by playwright-core against the
// built page (site "page", frontend/dist) or the component fixtures (site "fixtures",
// frontend/.fixtures-dist). Their addresses come from RX20_PAGE_URL and RX20_FIXTURES_URL, set by
// scripts/test-frontend.sh; without them the harness serves the folder itself, so one test file
// can also be run alone with `node --test`.
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveDirectory } from '../serve.mjs';

// Flags that keep Chromium off the network, which this machine does not have.
export const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export const windowSize = { width: 1280, height: 820 };

const sites = {
  page: { variable: 'RX20_PAGE_URL', folder: '../../dist' },
  fixtures: { variable: 'RX20_FIXTURES_URL', folder: '../../.fixtures-dist' },
};

async function siteAddress(site) {
  const { variable, folder } = sites[site];
  if (process.env[variable]) return { url: process.env[variable], server: null };
  const server = await serveDirectory(fileURLToPath(new URL(folder, import.meta.url)));
  return { url: `http://127.0.0.1:${server.address().port}/`, server };
}

/**
 * Registers before/after hooks for one test file: one browser (with its own fresh profile
 * folder, which playwright-core creates per launch) and, when needed, one server.
 * Returns an object whose `openPage` gives a page in a fresh context (empty storage).
 */
/** The scripts of the seven pages, each loaded as a script of its own. */
export const pageScripts =
  /\/(ProductFeaturesPage|WorkbenchPage|MemoryPage|KeysPage|DevicePage|LogsPage|AppearancePage)-[\w-]+\.js$/;

/** In the page: whether every page's script has been fetched (`source` is `pageScripts`' source). */
function pagesLoaded(source) {
  const pattern = new RegExp(source);
  const names = performance.getEntriesByType('resource').map((entry) => pattern.exec(entry.name)?.[1]);
  return new Set(names.filter(Boolean)).size === 7;
}

export function useBrowser({ site = 'page' } = {}) {
  const harness = {
    url: '',
    browser: null,
    server: null,
    /**
     * Opens the page. `initScript` (a function, with `initArg`) runs before any page script on
     * every navigation. Page errors, console errors and refused resources are collected in `problems`.
     */
    async openPage({ initScript, initArg, viewport = windowSize, path = '' } = {}) {
      const context = await harness.browser.newContext({ viewport, locale: 'zh-CN' });
      if (initScript) await context.addInitScript(initScript, initArg);
      const page = await context.newPage();
      const problems = [];
      page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
      page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
      });
      page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
      await page.goto(new URL(path, harness.url).href);
      // The other pages load once the first is drawn; a test switches pages after that.
      if (site === 'page') await page.waitForFunction(pagesLoaded, pageScripts.source);
      return { page, context, problems };
    },
  };
  before(async () => {
    const { url, server } = await siteAddress(site);
    harness.url = url;
    harness.server = server;
    harness.browser = await chromium.launch({
      executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      headless: true,
      args: chromiumArgs,
    });
  });
  after(async () => {
    await harness.browser?.close();
    if (harness.server) await new Promise((resolveClose) => harness.server.close(resolveClose));
  });
  return harness;
}

// Resizes the window and waits until the media queries match the new size, the shell has taken the
// new height (a busy machine can draw a frame or two with the old viewport units) and a frame has
// been drawn.
export async function resize(page, [width, height]) {
  await page.setViewportSize({ width, height });
  await page.evaluate(async ([w, h]) => {
    const settled = () => matchMedia(`(width: ${w}px) and (height: ${h}px)`).matches
      && document.querySelector('.app-shell').getBoundingClientRect().height === h;
    for (let frame = 0; frame < 120 && !settled(); frame += 1) await new Promise(requestAnimationFrame);
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
  }, [width, height]);
}
