// Soak measurement of the page in a plain browser (not a test): Debian's Chromium polls a stand-in
// shell whose get_snapshot answers a JSON text with a full log book of 1,000 entries, the way the
// native side answers it; every minute the JS heap (after a forced collection), the DOM counters and
// the private memory of the renderer and of all of Chromium's processes are read, and the growth
// from minute 2 to the end is printed (also between the medians of five minutes' lows at each end).
// States: idle (the same text poll after poll; 20 more entries every 5 minutes, at minutes 4, 9 and
// so on, so that the last minute is read a minute after the last change), reports (one more
// automatic report every 2 s), and logs, memory, keys, device, appearance (reports, with that page
// shown); floor is no application at all, only what any page showing the live stream must do: 100
// rows of a few elements, one row in at the top and one out at the bottom every 2 s, and a poll of
// the same 1,000-entry text every 450 ms, parsed and dropped.
// With --collect every reading comes right after a forced collection, so that it shows what the page
// keeps, without the garbage that the collectors have not yet taken.
// Usage, after `npx vite build`: node tests/soak/browserSoak.mjs <state> [minutes, 30] [--collect]
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { anonymous, family } from '../../../tests/e2e/measure/processFamily.mjs';
import { growthLines } from '../../../tests/e2e/measure/soakGrowth.mjs';
import { chromiumArgs, windowSize } from '../browser/harness.mjs';
import { serveDirectory } from '../serve.mjs';

const collect = process.argv.includes('--collect');
const [state, minutesText = '30'] = process.argv.slice(2).filter((argument) => argument !== '--collect');
const minutes = Number(minutesText);
const pageStates = { logs: '通信日志', memory: '数据块', keys: '密钥管理', device: '设备配置', appearance: '外观设置' };
const states = ['idle', 'reports', ...Object.keys(pageStates), 'floor'];
if (!states.includes(state) || !(minutes >= 2)) {
  console.error(`usage: browserSoak.mjs <${states.join('|')}> [minutes >= 2] [--collect]`);
  process.exit(2);
}

/** Installed before the page's scripts: a shell connected to a module whose log holds 1,000 entries. */
function installSoakShell({ reportEveryMs }) {
  let nextId = 1;
  const logs = [];
  const addReport = () => {
    const id = nextId;
    nextId += 1;
    const uid = (0x10000000 + id).toString(16).toUpperCase();
    logs.push({
      id, timestamp: Date.now(), direction: 'rx', command: 0x90,
      hex: `7F 0A 00 90 00 04 00 ${uid.match(/../g).join(' ')} 1C`, message: `主动上报 · 卡号 ${uid}`, level: 'success',
    });
    if (logs.length > 1000) logs.shift();
  };
  for (let i = 0; i < 1000; i += 1) addReport();
  const text = () => JSON.stringify({
    connection: { connected: true, simulation: false, port: '/dev/ttyUSB0', baudRate: 115200, address: 0, profile: 'current' },
    logs, lastCard: null, stats: { tx: 1, rx: nextId - 1, errors: 0 }, simulationCardPresent: true,
    simulationUid: 'E045AFAB', autoMode: 0, autoBlock: null, configuration: null,
  });
  if (reportEveryMs > 0) setInterval(addReport, reportEveryMs);
  const answer = (value) => Promise.resolve(value);
  const shell = {
    inShell: true,
    invoke: (cmd) => (cmd === 'get_snapshot' ? answer(JSON.parse(text())) : answer(cmd === 'list_ports' ? [] : null)),
    isMaximized: () => answer(false),
    isFullscreen: () => answer(false),
    scaleFactor: () => answer(1),
    outerPosition: () => answer({ x: 0, y: 0 }),
    setPosition: () => answer(undefined),
    startDragging: () => answer(undefined),
    minimize: () => answer(undefined),
    toggleMaximize: () => answer(undefined),
    unminimize: () => answer(undefined),
    close: () => answer(undefined),
    onResized: () => () => undefined,
  };
  Object.defineProperty(window, '__RX20__', { value: Object.freeze(shell), writable: false });
  window.__soakAddReports = (count) => {
    for (let i = 0; i < count; i += 1) addReport();
  };
}

/** The floor's page, in a folder of its own: the live stream and the poll, without the application. */
function floorFolder() {
  const folder = mkdtempSync(path.join(tmpdir(), 'rx20-soak-floor-'));
  const entry = (id) => ({ id, timestamp: 1_700_000_000_000 + id * 1234, direction: 'rx', command: 0x90,
    hex: `7F 0A 00 90 00 04 00 ${id.toString(16).toUpperCase().padStart(8, '0').match(/../g).join(' ')} 1C`,
    message: `主动上报 · 卡号 ${id.toString(16).toUpperCase()}`, level: 'success' });
  const text = JSON.stringify({ logs: Array.from({ length: 1000 }, (_, id) => entry(id)) });
  writeFileSync(path.join(folder, 'index.html'), '<!doctype html><meta charset="utf-8"><div id="stream" ' +
    'style="display:flex;flex-direction:column;height:600px;overflow:auto"></div><script src="floor.js"></script>');
  writeFileSync(path.join(folder, 'floor.js'), `const text = ${JSON.stringify(text)};
    const stream = document.getElementById('stream');
    let next = 0;
    const row = () => {
      const { timestamp, hex, message } = JSON.parse(text).logs[next % 1000];
      next += 1;
      const button = document.createElement('button');
      button.innerHTML = '<span><span class="time"></span><span>RX</span></span>' +
        '<span><strong>主动上报</strong><span class="message"></span><code></code></span>';
      button.querySelector('.time').textContent = new Date(timestamp).toISOString().slice(11, 23);
      button.querySelector('.message').textContent = message;
      button.querySelector('code').textContent = hex;
      return button;
    };
    for (let i = 0; i < 100; i += 1) stream.prepend(row());
    setInterval(() => { stream.prepend(row()); stream.lastElementChild.remove(); }, 2000);
    setInterval(() => JSON.parse(text), 450);`);
  return folder;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const server = await serveDirectory(state === 'floor' ? floorFolder() : fileURLToPath(new URL('../../dist', import.meta.url)));
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args: chromiumArgs });
const context = await browser.newContext({ viewport: windowSize, locale: 'zh-CN' });
await context.addInitScript(installSoakShell, { reportEveryMs: state === 'idle' ? 0 : 2000 });
const page = await context.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/`);
if (state in pageStates) {
  await page.locator('nav button.nav-item', { hasText: pageStates[state] }).click();
  await page.locator('h1', { hasText: pageStates[state] }).waitFor();
}
const inspector = await context.newCDPSession(page);

/** Chromium's processes (this script's descendants) by their kind, with their private (anonymous) memory. */
function chromiumMemory() {
  const kinds = {};
  for (const pid of family(process.pid).slice(1)) {
    const kind = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'))?.[1] ?? 'browser';
    kinds[kind] = (kinds[kind] ?? 0) + anonymous(pid) * 1024;
  }
  return kinds;
}

// Each minute: the JS heap after a forced collection, and the lowest of six readings 10 s apart of
// the renderer's (the page's) private memory and of all of Chromium's, which swing with collections.
async function sample(minute) {
  const readings = [];
  for (let tick = 1; tick <= 6; tick += 1) {
    await sleep(started + (minute - 1) * 60_000 + tick * 10_000 - Date.now());
    if (collect) await inspector.send('HeapProfiler.collectGarbage');
    readings.push(chromiumMemory());
  }
  const lowest = (pick) => Math.min(...readings.map(pick));
  const renderer = lowest((kinds) => kinds.renderer ?? 0);
  const chromiumPrivate = lowest((kinds) => Object.values(kinds).reduce((sum, bytes) => sum + bytes, 0));
  await inspector.send('HeapProfiler.collectGarbage');
  const { usedSize } = await inspector.send('Runtime.getHeapUsage');
  const { nodes, jsEventListeners } = await inspector.send('Memory.getDOMCounters');
  const kinds = Object.entries(readings.at(-1)).map(([kind, bytes]) => `${kind} ${mib(bytes)}`).join(', ');
  console.log(`${String(minute).padStart(3)} min: JS heap ${mib(usedSize)} MiB, ${nodes} DOM nodes, ${jsEventListeners} listeners, renderer private ${mib(renderer)} MiB, Chromium private ${mib(chromiumPrivate)} MiB (${kinds})`);
  return { heap: usedSize, renderer, chromiumPrivate };
}

const mib = (bytes) => (bytes / 1048576).toFixed(2);
const started = Date.now();
const samples = new Map();
for (let minute = 1; minute <= minutes; minute += 1) {
  if (minute % 5 === 4 && state === 'idle') await page.evaluate(() => window.__soakAddReports(20));
  samples.set(minute, await sample(minute));
}
for (const [field, label] of [['heap', 'JS heap'], ['renderer', 'renderer private'], ['chromiumPrivate', 'Chromium private']]) {
  const lows = new Map([...samples].map(([minute, low]) => [minute, low[field] / 1048576]));
  for (const line of growthLines(`${state}: ${label}`, lows, minutes)) console.log(line);
}
await browser.close();
server.close();
