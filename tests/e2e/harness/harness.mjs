// Shared machinery of the real-window tests (see README.md): an isolated home, the test build of
// the program started through WebKitWebDriver and ended with everything it started, its window
// found by process id, a reader module on a pseudo-terminal, and bounded waits that scale.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { endGroup, spawnGroup } from './processes.mjs';
import { until, within } from './timing.mjs';
import { Driver } from './webdriver.mjs';
import './watchdog.mjs';

export { liveMembers, running, spawnGroup, endGroup } from './processes.mjs';
export { scaled, sleep, timeScale, until, within } from './timing.mjs';
export * from './x11.mjs';
export { pageControls } from './page_controls.mjs';
export { Driver, Session } from './webdriver.mjs';

export const here = import.meta.dirname;
export const binary = process.env.RX20_WEBDRIVER_BINARY;
export const productBinary = process.env.RX20_PRODUCT_BINARY;
export const artefacts = process.env.RX20_E2E_ARTEFACTS ?? tmpdir();

// A home of its own for each test file: the web view's data folder and the Downloads folder live
// under it, so local storage persists between the programs one file starts and nowhere else.
export const home = mkdtempSync(path.join(tmpdir(), 'rx20-e2e-'));
export const downloads = path.join(home, 'Downloads');
mkdirSync(path.join(home, '.config'), { recursive: true });
writeFileSync(path.join(home, '.config', 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
Object.assign(process.env, {
  HOME: home,
  XDG_CONFIG_HOME: path.join(home, '.config'),
  XDG_DATA_HOME: path.join(home, '.local', 'share'),
  XDG_CACHE_HOME: path.join(home, '.cache'),
});
process.on('exit', () => rmSync(home, { recursive: true, force: true }));

export const artefact = (name) => path.join(artefacts, name);

// A session of the test build once its page has loaded and the shell interface is there.
export async function openWindow(driver, program = binary) {
  const session = await driver.newSession(program, 'rx20-kivrel');
  // The application is a script of its own after the first poll, and the page a chunk of its own.
  await until(() => session.execute(`return document.readyState === "complete" && !!window.__RX20__
    && !!document.querySelector('.app-shell h1') && document.querySelector('#main-content')?.childElementCount > 0`), 'the page');
  return session;
}

// The test build in a fresh WebKitWebDriver: { driver, session, pid, close() }. `close` ends the
// session, the driver and every process they started.
export async function openProgram() {
  const driver = await Driver.start();
  try {
    const session = await openWindow(driver);
    const pid = driver.programPid();
    return {
      driver,
      session,
      pid,
      async close() {
        await session.quit();
        await driver.stop();
      },
    };
  } catch (error) {
    await driver.stop();
    throw error;
  }
}

export const invoke = (session, cmd, args = {}) =>
  session.evaluate('async (cmd, args) => window.__RX20__.invoke(cmd, args)', cmd, args);

export const shellCall = (session, name, ...args) =>
  session.evaluate('async (name, ...args) => window.__RX20__[name](...args)', name, ...args);

// The fake reader module of fake_module.py on a new pseudo-terminal. `port` is the terminal's
// path; `next(what)` is the next line the module prints (a request it answered, the hang-up);
// `watch(pid)` tells it the program whose end it records; `stop()` ends it. With `productMode: 1`
// it is a second-product module that prints each request's frame bytes after its code; with
// `swapAt: { block, card }` another card answers from the read of that block on.
export async function startModule({ card, productMode, swapAt } = {}) {
  const options = [
    ...(productMode === 1 ? ['--product-mode', '1'] : []),
    ...(swapAt ? ['--swap-at', String(swapAt.block), swapAt.card] : []),
  ];
  const child = spawnGroup('python3', [path.join(here, '../fake_modules/fake_module.py'), ...options, ...(card ? [card] : [])], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const next = async (what) => {
    const line = await within(lines.next(), what);
    if (line.done) throw new Error(`the fake module ended before ${what}`);
    return line.value;
  };
  const port = await next('the pseudo-terminal of the fake module');
  return {
    port,
    next,
    watch: (pid) => child.stdin.write(`${pid}\n`),
    stop: () => endGroup(child),
  };
}
export { traceRelease } from './tracing.mjs';
