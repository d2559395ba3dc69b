// Soak measurement of the real window (not a test): the memory (PSS) of the program and its web
// processes, sampled every minute over a long idle run in one state a user leaves the window in,
// with the growth from minute 2 to the end. Every 5 minutes 20 more simulated cards arrive.
// States: simulator (connected to the simulator, 1,000 log entries), minimised (the same, window
// minimised), pty (a module on a pseudo-terminal sending automatic reports, 1,000 entries).
// Usage: tests/e2e/soak.sh <rx20-kivrel-webdriver binary> <state> [minutes, 30]
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { family, name, programOf, pss } from './processFamily.mjs';
import { Driver } from './webdriver.mjs';

const [binary, state, minutesText = '30'] = process.argv.slice(2);
const minutes = Number(minutesText);
const states = ['simulator', 'minimised', 'pty'];
if (!binary || !states.includes(state) || !(minutes >= 2)) {
  console.error(`usage: soak.mjs <binary> <${states.join('|')}> [minutes >= 2]`);
  process.exit(2);
}
const here = path.dirname(new URL(import.meta.url).pathname);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const started = Date.now();
const stamp = () => `${((Date.now() - started) / 60_000).toFixed(1).padStart(5)} min`;

const driver = await Driver.start();
const session = await driver.newSession(binary, 'rx20-kivrel');
const program = programOf(driver);
const invoke = (command, args = {}) =>
  session.evaluate('async (command, args) => window.__RX20__.invoke(command, args)', command, args);
const simulateCards = (count) =>
  session.evaluate(`async (count) => {
    for (let i = 0; i < count; i += 1) await window.__RX20__.invoke('simulate_next_card', {});
  }`, count);
const logCount = async () => (await invoke('get_snapshot')).value.logs.length;

let module;
const config = { port: '', baudRate: 115200, address: 0, timeoutMs: 1500, simulation: state !== 'pty' };
if (state === 'pty') {
  module = spawn('python3', [path.join(here, 'reporting_module.py'), '1100', '2'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [port] = await once(createInterface({ input: module.stdout }), 'line');
  config.port = port;
}
const connected = await invoke('connect_device', { config });
if (connected.rejected) throw new Error(`connect_device: ${JSON.stringify(connected.rejected)}`);
if (state === 'pty') {
  for (let tries = 0; (await logCount()) < 1000; tries += 1) {
    if (tries > 120) throw new Error('the module\'s reports did not fill the log book within a minute');
    await sleep(500);
  }
} else {
  await simulateCards(1100);
}
console.log(`${stamp()}: ${state}, ${await logCount()} log entries`);
if (state === 'minimised') await session.evaluate('async () => window.__RX20__.minimize()');

function sample() {
  const readings = family(program).map((pid) => ({ pid, name: name(pid), pss: pss(pid) }));
  const total = readings.reduce((sum, reading) => sum + reading.pss, 0);
  const parts = readings.map((reading) => `${reading.name} ${(reading.pss / 1024).toFixed(0)}`).join(', ');
  console.log(`${stamp()}: PSS ${(total / 1024).toFixed(1)} MiB (${parts})`);
  return total;
}

const samples = new Map();
for (let minute = 1; minute <= minutes; minute += 1) {
  await sleep(started + minute * 60_000 - Date.now());
  if (minute % 5 === 0 && state !== 'pty') await simulateCards(20);
  samples.set(minute, sample());
}
const growth = (samples.get(minutes) - samples.get(2)) / 1024;
console.log(`${state}: PSS ${(samples.get(2) / 1024).toFixed(1)} MiB at 2 min, ${(samples.get(minutes) / 1024).toFixed(1)} MiB at ${minutes} min, growth ${growth.toFixed(1)} MiB`);
await session.quit();
driver.stop();
module?.kill();
