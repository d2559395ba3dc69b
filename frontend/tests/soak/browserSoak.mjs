// Soak measurement of the page in a plain browser (not a test): Debian's Chromium polls a stand-in
// shell whose get_snapshot answers a JSON text with a full log book of 1,000 entries, the way the
// native side answers it; every minute the JS heap (after a forced collection) and the DOM counters
// are read, and the growth from minute 2 to the end is printed.
// States: idle (the same text poll after poll; 20 more entries every 5 minutes), reports (one more
// automatic report every 2 s), logs (reports, with the log page shown).
// Usage, after `npx vite build`: node tests/soak/browserSoak.mjs <idle|reports|logs> [minutes, 30]
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { chromiumArgs, windowSize } from '../browser/harness.mjs';
import { serveDirectory } from '../serve.mjs';

const [state, minutesText = '30'] = process.argv.slice(2);
const minutes = Number(minutesText);
if (!['idle', 'reports', 'logs'].includes(state) || !(minutes >= 2)) {
  console.error('usage: browserSoak.mjs <idle|reports|logs> [minutes >= 2]');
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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const server = await serveDirectory(fileURLToPath(new URL('../../dist', import.meta.url)));
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args: chromiumArgs });
const context = await browser.newContext({ viewport: windowSize, locale: 'zh-CN' });
await context.addInitScript(installSoakShell, { reportEveryMs: state === 'idle' ? 0 : 2000 });
const page = await context.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/`);
if (state === 'logs') {
  await page.locator('nav button.nav-item', { hasText: '通信日志' }).click();
  await page.locator('h1', { hasText: '通信日志' }).waitFor();
}
const inspector = await context.newCDPSession(page);

async function sample(minute) {
  await inspector.send('HeapProfiler.collectGarbage');
  const { usedSize } = await inspector.send('Runtime.getHeapUsage');
  const { nodes, jsEventListeners } = await inspector.send('Memory.getDOMCounters');
  console.log(`${String(minute).padStart(3)} min: JS heap ${(usedSize / 1048576).toFixed(2)} MiB, ${nodes} DOM nodes, ${jsEventListeners} listeners`);
  return usedSize;
}

const started = Date.now();
const heap = new Map();
for (let minute = 1; minute <= minutes; minute += 1) {
  await sleep(started + minute * 60_000 - Date.now());
  if (minute % 5 === 0 && state === 'idle') await page.evaluate(() => window.__soakAddReports(20));
  heap.set(minute, await sample(minute));
}
const mib = (bytes) => (bytes / 1048576).toFixed(2);
console.log(`${state}: JS heap ${mib(heap.get(2))} MiB at 2 min, ${mib(heap.get(minutes))} MiB at ${minutes} min, growth ${mib(heap.get(minutes) - heap.get(2))} MiB`);
await browser.close();
server.close();
