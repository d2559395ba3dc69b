// Serves the built page on 127.0.0.1 and opens it in Debian's Chromium through playwright-core.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const frontendRoot = fileURLToPath(new URL('../..', import.meta.url));
const distDir = resolve(process.env.RX20_DIST ?? join(frontendRoot, 'dist'));

const mediaTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

export const chromiumArgs = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

function startServer() {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname));
    const file = path === '/' ? '/index.html' : path;
    try {
      const body = await readFile(join(distDir, file));
      response.writeHead(200, { 'content-type': mediaTypes[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolveServer) => {
    server.listen(0, '127.0.0.1', () => resolveServer(server));
  });
}

/** Starts the server and the browser once for a test file. */
export async function openHarness() {
  const server = await startServer();
  const { port } = server.address();
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    /** A page in a fresh context (empty storage); `setup` runs before any page script. */
    async newPage({ initScript, initArg, viewport = { width: 1280, height: 820 } } = {}) {
      const context = await browser.newContext({ viewport });
      if (initScript) await context.addInitScript(initScript, initArg);
      const page = await context.newPage();
      const pageErrors = [];
      page.on('pageerror', (error) => pageErrors.push(error.message));
      await page.goto(`http://127.0.0.1:${port}/`);
      return { page, context, pageErrors };
    },
    async close() {
      await browser.close();
      await new Promise((resolveClose) => server.close(resolveClose));
    },
  };
}
