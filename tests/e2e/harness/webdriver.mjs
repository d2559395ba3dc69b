// A small W3C WebDriver client over fetch, for WebKitWebDriver driving the program's test build.
// Every request has a time-out: a binary without automation would leave session creation hanging.
// The driver and every program it starts run in one process group, which `stop` ends.
import { once } from 'node:events';
import { readFileSync, readdirSync } from 'node:fs';
import net from 'node:net';
import { endGroup, spawnGroup } from './processes.mjs';
import { scaled, sleep } from './timing.mjs';

const requestTimeoutMs = 15_000;
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

async function freePort() {
  const server = net.createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(scaled(requestTimeoutMs)),
  }).catch((error) => {
    throw new Error(`${method} ${path}: no answer from WebKitWebDriver (${error.message})`);
  });
  const answer = await response.json();
  if (!response.ok) {
    const error = new Error(`${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
    error.webdriver = answer.value;
    throw error;
  }
  return answer.value;
}

export class Driver {
  static async start() {
    const port = await freePort();
    const process = spawnGroup('WebKitWebDriver', [`--port=${port}`], { stdio: ['ignore', 'ignore', 'inherit'] });
    const driver = new Driver(`http://127.0.0.1:${port}`, process);
    const deadline = performance.now() + scaled(5_000);
    while (performance.now() < deadline) {
      try {
        await request(driver.base, 'GET', '/status');
        return driver;
      } catch {
        await sleep(50);
      }
    }
    await driver.stop();
    throw new Error('WebKitWebDriver did not answer on its port');
  }

  constructor(base, process) {
    this.base = base;
    this.process = process;
  }

  async newSession(binary, browserName) {
    const value = await request(this.base, 'POST', '/session', {
      capabilities: {
        alwaysMatch: {
          browserName,
          'webkitgtk:browserOptions': { binary, args: [] },
        },
      },
    });
    return new Session(this.base, value.sessionId, value.capabilities);
  }

  // The process id of the program that the driver started for its session.
  programPid() {
    const { pid } = this.process;
    const children = readdirSync(`/proc/${pid}/task`).flatMap((task) =>
      readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number));
    if (children.length !== 1) throw new Error(`WebKitWebDriver has ${children.length} child processes, not one program`);
    return children[0];
  }

  // Ends the driver and every program it started.
  stop() {
    return endGroup(this.process);
  }
}

export class Session {
  constructor(base, id, capabilities) {
    this.base = base;
    this.id = id;
    this.capabilities = capabilities;
  }

  command(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  execute(script, ...args) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  // Runs `body` (an async function's source, called with `args`) in the page and returns what it
  // resolves with; a rejection comes back as { rejected: value }.
  evaluate(body, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      (${body})(...Array.from(arguments).slice(0, -1)).then(
        (value) => done({ value }), (error) => done({ rejected: error instanceof Error ? error.message : error }));`;
    return this.command('POST', '/execute/async', { script, args });
  }

  // The first element that an XPath expression matches, or null while there is none (also when the
  // page removed the match while the driver was taking hold of it).
  async find(xpath) {
    try {
      return (await this.command('POST', '/element', { using: 'xpath', value: xpath }))[elementKey];
    } catch (error) {
      if (['no such element', 'stale element reference'].includes(error.webdriver?.error)) return null;
      throw error;
    }
  }

  click(element) {
    return this.command('POST', `/element/${element}/click`, {});
  }

  type(element, text) {
    return this.command('POST', `/element/${element}/value`, { text });
  }

  text(element) {
    return this.command('GET', `/element/${element}/text`);
  }

  property(element, name) {
    return this.command('GET', `/element/${element}/property/${name}`);
  }

  rect(element) {
    return this.command('GET', `/element/${element}/rect`);
  }

  screenshot() {
    return this.command('GET', '/screenshot');
  }

  async quit() {
    try {
      await this.command('DELETE', '');
    } catch {
      // The program may already have ended with its window.
    }
  }
}
