// By-hand measurement of the real window at rest (not a test): disconnected, each page shown in turn,
// the CPU time of the program and its web processes over a window per page, two rounds; in the same
// run the window floor (../shared/tools/window-floor/) polling the program's own snapshot, before and
// after the rounds, and the ratio program/floor per page. In the first round it also counts, after
// the CPU window, what still changes on each page at rest: DOM mutations per second by type and by
// target (a MutationObserver) and the running animations (document.getAnimations()).
// With --full-log the window is connected to the simulator with a full log book (1,000 entries) and
// the floor polls that snapshot; with --changing as well, one new log entry arrives every second
// while each page is measured (a simulated card put in again), so that every second or third poll
// brings a change.
// Usage (on a display of its own with openbox, as the real-window tests run):
//   source scripts/use-node.sh && xvfb-run -a -s "-screen 0 1600x1000x24" bash -c \
//     'openbox & sleep 1; node tests/e2e/measure/measure_idle.mjs build/test/rx20-kivrel-webdriver [seconds per page, 20] [--full-log] [--changing]'
// RX20_FLOOR_DIR overrides the floor's folder (default ../shared/tools/window-floor beside the checkout).
import { spawnSync } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import path from 'node:path';
import { Driver, home, invoke, openWindow, pageControls, sleep } from '../harness/harness.mjs';
import { cpuTicks, family, name, threadTicks, ticksPerSecond } from './processFamily.mjs';

const flags = new Set(process.argv.slice(2).filter((argument) => argument.startsWith('--')));
const [binary, secondsText = '20'] = process.argv.slice(2).filter((argument) => !argument.startsWith('--'));
const seconds = Number(secondsText);
const changing = flags.has('--changing');
const fullLog = changing || flags.has('--full-log');
if (!binary || !(seconds > 0) || [...flags].some((flag) => flag !== '--full-log' && flag !== '--changing')) {
  console.error('usage: measure_idle.mjs <rx20-kivrel-webdriver binary> [seconds per page] [--full-log] [--changing]');
  process.exit(2);
}
const floorDir = process.env.RX20_FLOOR_DIR ?? path.resolve(import.meta.dirname, '../../../../shared/tools/window-floor');
const restMs = 5_000;
const observeMs = 10_000;
const rounds = 2;
const pages = [
  ['workbench', '读卡工作台'], ['memory', '数据块'], ['keys', '密钥管理'],
  ['device', '设备配置'], ['logs', '通信日志'], ['appearance', '外观设置'],
];

const called = async (session, cmd, args) => {
  const answer = await invoke(session, cmd, args);
  if ('rejected' in answer) throw new Error(`${cmd}: ${JSON.stringify(answer.rejected)}`);
  return answer.value;
};

// Connects the simulator and reads card numbers until the log book is full (each read logs a sent
// and a received entry).
async function fillLog(session) {
  await called(session, 'connect_device', { config: { port: '', baudRate: 115200, address: 0, timeoutMs: 1500, simulation: true } });
  for (let round = 0; round < 26; round += 1) {
    await session.evaluate(`async () => {
      for (let i = 0; i < 20; i += 1) {
        await window.__RX20__.invoke('execute_command', { request: { command: 16, parameters: [] } });
      }
    }`);
  }
}

// The program in a driver of its own: { session, pid, close() }.
async function openProgram() {
  const driver = await Driver.start();
  try {
    const session = await openWindow(driver, path.resolve(binary));
    if (fullLog) await fillLog(session);
    return { session, pid: driver.programPid(), close: async () => { await session.quit(); await driver.stop(); } };
  } catch (error) {
    await driver.stop();
    throw error;
  }
}

// With --changing, a new log entry every second until the returned function is called.
function changeEverySecond(session) {
  if (!changing) return () => undefined;
  const timer = setInterval(() => void called(session, 'set_simulation_card', { present: true }), 1000);
  return () => clearInterval(timer);
}

const load = () => loadavg().map((value) => value.toFixed(2)).join(' ');
const percent = (value) => `${value.toFixed(2)} %`.padStart(8);

// CPU of a process family over the window, in % of one core, with each process's share and the
// busiest threads by name.
async function familyCpu(pid) {
  const processes = family(pid);
  const before = processes.map(cpuTicks);
  const threadsBefore = processes.map(threadTicks);
  await sleep(seconds * 1000);
  const share = (ticks) => (100 * ticks) / ticksPerSecond / seconds;
  const shares = processes.map((one, i) => ({ name: name(one), cpu: share(cpuTicks(one) - before[i]) }));
  const threads = new Map();
  processes.forEach((one, i) => {
    for (const [task, now] of threadTicks(one)) {
      const key = `${name(one)}/${now.name}`;
      threads.set(key, (threads.get(key) ?? 0) + share(now.ticks - (threadsBefore[i].get(task)?.ticks ?? 0)));
    }
  });
  const busiest = [...threads].filter(([, cpu]) => cpu > 0).sort((a, b) => b[1] - a[1]).slice(0, 5);
  return { total: shares.reduce((sum, one) => sum + one.cpu, 0), shares, busiest };
}

// The floor polling `snapshotFile`: its CPU in % of one core, as figures.py prints it.
function floorCpu(snapshotFile) {
  const run = spawnSync('python3', [path.join(floorDir, 'figures.py'), '--runs', '1', '--seconds', String(seconds), '--snapshot', snapshotFile], { encoding: 'utf8' });
  const cpu = /CPU ([\d.]+) % of one core/.exec(run.stdout);
  if (!cpu) throw new Error(`the floor gave no CPU figure:\n${run.stdout}${run.stderr}`);
  return Number(cpu[1]);
}

// Installed in the page: counts mutation records by type and by target (tag.class, attribute name),
// for `ms`, then answers with the counts and the animations running at the end.
const observeRest = `async (ms) => {
  const describe = (node) => {
    const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
    if (!element) return node.nodeName;
    const classes = typeof element.className === 'string' && element.className.trim() !== ''
      ? '.' + element.className.trim().split(/\\s+/).join('.') : '';
    return element.tagName.toLowerCase() + classes;
  };
  const byType = {};
  const byTarget = {};
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      byType[record.type] = (byType[record.type] ?? 0) + 1;
      const key = describe(record.target) + (record.type === 'attributes' ? ' @' + record.attributeName : '');
      byTarget[key] = (byTarget[key] ?? 0) + 1;
    }
  });
  observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  await new Promise((resolve) => setTimeout(resolve, ms));
  observer.takeRecords();
  observer.disconnect();
  const animations = document.getAnimations().filter((animation) => animation.playState === 'running').map((animation) => ({
    kind: animation.constructor.name,
    name: animation.animationName ?? animation.transitionProperty ?? animation.id,
    iterations: animation.effect?.getComputedTiming().iterations,
    target: animation.effect?.target ? describe(animation.effect.target) : '',
  }));
  return { byType, byTarget, animations };
}`;

const snapshotFile = path.join(home, 'idle-snapshot.json');
let program = await openProgram();
const snapshot = await called(program.session, 'get_snapshot');
writeFileSync(snapshotFile, JSON.stringify(snapshot));
console.log(`snapshot at rest: ${JSON.stringify(snapshot).length} characters, ${snapshot.logs.length} log entries, ` +
  `connected ${snapshot.connection.connected}${changing ? '; a new log entry every second while measuring' : ''}`);
await program.close();
if (!existsSync(path.join(floorDir, 'figures.py'))) throw new Error(`no figures.py in ${floorDir}`);

console.log(`load before: ${load()}`);
const floors = [floorCpu(snapshotFile)];
console.log(`floor: ${floors[0].toFixed(2)} % (load ${load()})`);

program = await openProgram();
const controls = pageControls(program.session);
const figures = new Map(pages.map(([page]) => [page, []]));
const observed = new Map();
for (let round = 1; round <= rounds; round += 1) {
  for (const [page, label] of pages) {
    await controls.showPage(label);
    const stopChanging = changeEverySecond(program.session);
    await sleep(restMs);
    const cpu = await familyCpu(program.pid);
    stopChanging();
    figures.get(page).push(cpu.total);
    const shares = cpu.shares.filter((one) => one.cpu > 0).map((one) => `${one.name} ${one.cpu.toFixed(2)}`).join(', ');
    const threads = cpu.busiest.map(([thread, share]) => `${thread} ${share.toFixed(2)}`).join(', ');
    console.log(`round ${round} ${page.padEnd(10)} ${percent(cpu.total)} (${shares}; load ${load()})\n  threads: ${threads}`);
    if (round === 1) observed.set(page, (await program.session.evaluate(observeRest, observeMs)).value);
  }
}
await program.close();
floors.push(floorCpu(snapshotFile));
console.log(`floor: ${floors[1].toFixed(2)} % (load ${load()})`);

const floor = (floors[0] + floors[1]) / 2;
const lightest = Math.min(...[...figures.values()].map((cpu) => cpu.reduce((a, b) => a + b, 0) / cpu.length));
console.log(`\nCPU ${changing ? 'with a new log entry every second' : 'at rest'}, % of one core over ${seconds} s (floor ${floors.map((f) => f.toFixed(2)).join(' / ')}, mean ${floor.toFixed(2)})`);
console.log(`${'page'.padEnd(11)}${'round 1'.padStart(9)}${'round 2'.padStart(9)}${'mean'.padStart(9)}` +
  `${'- lightest'.padStart(11)}${'/ floor'.padStart(9)}${'mutations/s'.padStart(13)}${'animations'.padStart(12)}`);
for (const [page, cpu] of figures) {
  const mean = cpu.reduce((a, b) => a + b, 0) / cpu.length;
  const { byType, animations } = observed.get(page);
  const mutations = Object.values(byType).reduce((a, b) => a + b, 0) / (observeMs / 1000);
  console.log(`${page.padEnd(11)}${cpu.map(percent).join(' ')}${percent(mean)}${(mean - lightest).toFixed(2).padStart(11)}` +
    `${(mean / floor).toFixed(2).padStart(9)}${mutations.toFixed(1).padStart(13)}${String(animations.length).padStart(12)}`);
}
console.log(`\nWhat changes at rest (first round, over ${observeMs / 1000} s):`);
for (const [page, { byType, byTarget, animations }] of observed) {
  const targets = Object.entries(byTarget).sort((a, b) => b[1] - a[1]).slice(0, 8).map(([target, count]) => `${target} ×${count}`);
  console.log(`${page}: mutations ${JSON.stringify(byType)}${targets.length ? `\n  ${targets.join('\n  ')}` : ''}`);
  for (const animation of animations) {
    console.log(`  animation ${animation.kind} ${animation.name} (iterations ${animation.iterations}) on ${animation.target}`);
  }
}
console.log(`\nload after: ${load()}`);
