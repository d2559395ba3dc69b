// By-hand measurements of the real program (not a test): start-up time to the first answered
// get_snapshot, memory of the program and its web processes after 60 s connected to the simulator
// with a full log book, and their CPU time over 30 s of that idle state.
// Usage: xvfb-run -a node tests/e2e/measure/measure.mjs <rx20-kivrel-webdriver binary>
import { cpuTicks, family, name, pss, rss, stat, ticksPerSecond } from './processFamily.mjs';
import { Driver } from '../harness/webdriver.mjs';

const binary = process.argv[2];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const driver = await Driver.start();
const session = await driver.newSession(binary, 'rx20-kivrel');
const program = driver.programPid();
// Wall-clock start of the program, from its start tick relative to this process's own.
const programStart = performance.timeOrigin + ((Number(stat(program)[19]) - Number(stat(process.pid)[19])) * 1000) / ticksPerSecond;
const page = await session.evaluate(`async () => {
  const asked = performance.now();
  await window.__RX20__.invoke('get_snapshot', {});
  const [navigation] = performance.getEntriesByType('navigation');
  return { origin: performance.timeOrigin, loaded: navigation.domContentLoadedEventEnd, asked, answered: performance.now() };
}`);
const offset = (ms) => `${(page.value.origin + ms - programStart).toFixed(0)} ms`;
console.log(`program start to page navigation start: ${offset(0)}, to DOMContentLoaded: ${offset(page.value.loaded)}`);
console.log(`program start to get_snapshot asked through WebDriver: ${offset(page.value.asked)}, answered: ${offset(page.value.answered)}`);

const config = { port: '', baudRate: 115200, address: 0, timeoutMs: 1500, simulation: true };
await session.evaluate('async (config) => window.__RX20__.invoke("connect_device", { config })', config);
for (let round = 0; round < 26; round += 1) {
  await session.evaluate(`async () => {
    for (let i = 0; i < 20; i += 1) {
      await window.__RX20__.invoke('execute_command', { request: { command: 16, parameters: [] } });
    }
  }`);
}
const filled = await session.evaluate('async () => (await window.__RX20__.invoke("get_snapshot", {})).logs.length');
console.log(`log entries: ${filled.value}`);
await sleep(60_000);
const processes = family(program);
for (const pid of processes) console.log(`${name(pid)} (${pid}): RSS ${rss(pid)} KiB, PSS ${pss(pid)} KiB`);
console.log(`total: RSS ${processes.reduce((s, p) => s + rss(p), 0)} KiB, PSS ${processes.reduce((s, p) => s + pss(p), 0)} KiB`);
const before = processes.map(cpuTicks);
await sleep(30_000);
const used = processes.map((pid, i) => (cpuTicks(pid) - before[i]) / ticksPerSecond);
processes.forEach((pid, i) => console.log(`${name(pid)}: ${used[i].toFixed(2)} s CPU in 30 s`));
console.log(`total CPU: ${((used.reduce((a, b) => a + b, 0) / 30) * 100).toFixed(1)} % of one core`);
await session.quit();
await driver.stop();
