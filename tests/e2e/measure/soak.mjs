// Soak measurement of the real window (not a test): the memory (PSS, and its anonymous part) of
// the program and its web processes, the lowest of each minute's readings, over a long idle run in
// one state a user leaves the window in, with the growth from minute 2 to the end (also between the
// medians of five minutes' lows at each end, which one collection more or less does not move).
// Every 5 minutes 20 more simulated cards arrive, at minutes 4, 9, 14 and so on: the last minute,
// like minute 2, is read a minute after the last activity, not while its garbage is still waiting
// for a collection.
// States: simulator (connected to the simulator, 1,000 log entries), minimised (the same, window
// minimised), pty (a module on a pseudo-terminal sending automatic reports, 1,000 entries), and
// logs, memory, keys, device, appearance (the pseudo-terminal module with that page shown), and
// product (a second-product module on the pseudo-terminal, its own page shown).
// With --collect, every reading follows a full JavaScript collection in the page a second before
// (the test build's `__rx20CollectGarbage`), so it shows what the page keeps, and the line gives
// the script heap that the collection left: live, held by the engine, and outside memory.
// Usage: tests/e2e/measure/soak.sh <rx20-kivrel-webdriver binary> <state> [minutes, 30] [--collect]
import path from 'node:path';
import { createInterface } from 'node:readline';
import { endGroup, here, invoke, openProgram, pageControls, shellCall, sleep, spawnGroup, until, within } from '../harness/harness.mjs';
import { anonymous, family, mainHeapPss, name, pss } from './processFamily.mjs';
import { growthLines } from './soakGrowth.mjs';

const collect = process.argv.includes('--collect');
const [state, minutesText = '30'] = process.argv.slice(2).filter((arg) => arg !== '--collect');
const minutes = Number(minutesText);
// The states that show a page other than the first, with the page's label.
const pageStates = {
  logs: '通信日志', memory: '数据块', keys: '密钥管理', device: '设备配置', appearance: '外观设置', product: '墨角蝉扩展',
};
const states = ['simulator', 'minimised', 'pty', ...Object.keys(pageStates)];
if (!process.env.RX20_WEBDRIVER_BINARY || !states.includes(state) || !(minutes >= 2)) {
  console.error(`usage: soak.sh <rx20-kivrel-webdriver binary> <${states.join('|')}> [minutes >= 2] [--collect]`);
  process.exit(2);
}
const started = Date.now();
const mib = (kib) => (kib / 1024).toFixed(1);
const stamp = () => `${((Date.now() - started) / 60_000).toFixed(1).padStart(5)} min`;

const program = await openProgram();
const call = async (command, args) => {
  const answer = await invoke(program.session, command, args);
  if ('rejected' in answer) throw new Error(`${command}: ${JSON.stringify(answer.rejected)}`);
  return answer.value;
};
const simulateCards = (count) =>
  program.session.evaluate(`async (count) => {
    for (let i = 0; i < count; i += 1) await window.__RX20__.invoke('simulate_next_card', {});
  }`, count);
const logCount = async () => (await call('get_snapshot')).logs.length;

let module;
const config = { port: '', baudRate: 115200, address: 0, timeoutMs: 1500, simulation: state === 'simulator' || state === 'minimised' };
if (!config.simulation) {
  module = spawnGroup('python3', [path.join(here, '../fake_modules/reporting_module.py'), ...(state === 'product' ? ['--product-mode', '1'] : []), '1100', '2'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = createInterface({ input: module.stdout })[Symbol.asyncIterator]();
  config.port = (await within(lines.next(), 'the pseudo-terminal of the reporting module')).value;
}
await call('connect_device', { config });
if (!config.simulation) {
  await until(async () => (await logCount()) >= 1000, 'the module\'s reports to fill the log book', { timeoutMs: 60_000 });
} else {
  await simulateCards(1100);
}
console.log(`${stamp()}: ${state}, ${await logCount()} log entries`);
if (state === 'minimised') await shellCall(program.session, 'minimize');
if (state in pageStates) await pageControls(program.session).showPage(pageStates[state]);

function reading() {
  const readings = family(program.pid).map((pid) => ({ name: name(pid), pss: pss(pid), anonymous: anonymous(pid), heap: mainHeapPss(pid) }));
  const total = (field) => readings.reduce((sum, one) => sum + one[field], 0);
  const parts = readings.map((one) => `${one.name} ${(one.anonymous / 1024).toFixed(1)}, main heap ${(one.heap / 1024).toFixed(1)}`);
  return { pss: total('pss'), anonymous: total('anonymous'), parts: parts.join('; ') };
}

// The web process's memory swings by several MiB with its collections, so each minute's figure is
// the lowest of six readings 10 s apart: what the window keeps, which is where a leak shows.
async function minuteLow(minute) {
  const readings = [];
  for (let tick = 1; tick <= 6; tick += 1) {
    const due = started + (minute - 1) * 60_000 + tick * 10_000;
    let script = '';
    if (collect) {
      await sleep(due - 1_000 - Date.now());
      const { heapSize, heapCapacity, extraMemorySize } = JSON.parse((await program.session.evaluate(
        'async () => window.__rx20CollectGarbage()')).value);
      script = `; script heap ${mib(heapSize / 1024)} MiB live, ${mib(heapCapacity / 1024)} held, ` +
        `${mib(extraMemorySize / 1024)} outside`;
    }
    await sleep(due - Date.now());
    readings.push({ ...reading(), script });
  }
  const low = readings.reduce((lowest, one) => (one.anonymous < lowest.anonymous ? one : lowest));
  const high = Math.max(...readings.map((one) => one.anonymous));
  console.log(`${stamp()}: lowest PSS ${mib(low.pss)} MiB, anonymous ${mib(low.anonymous)} MiB (highest ${mib(high)}; ` +
    `anonymous by process: ${low.parts}${low.script})`);
  return low;
}

const samples = new Map();
for (let minute = 1; minute <= minutes; minute += 1) {
  if (minute % 5 === 4 && config.simulation) await simulateCards(20);
  samples.set(minute, await minuteLow(minute));
}
for (const field of ['pss', 'anonymous']) {
  const lows = new Map([...samples].map(([minute, low]) => [minute, low[field] / 1024]));
  for (const line of growthLines(`${state}: ${field}`, lows, minutes)) console.log(line);
}
await program.close();
if (module) await endGroup(module);
