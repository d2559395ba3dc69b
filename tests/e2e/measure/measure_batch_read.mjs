// By-hand measurement of the real program (not a test): the time of a whole-card read on the memory
// page against the built-in simulator, from the press to the closing toast, to set beside 64 times
// the single-read round trip of bench/device_bench and beside 64 reads sent straight through the
// shell interface.
// Usage: xvfb-run -a node tests/e2e/measure/measure_batch_read.mjs <rx20-kivrel-webdriver binary> [runs]
import { Driver } from '../harness/webdriver.mjs';

const [binary, runs = '5'] = process.argv.slice(2);
const driver = await Driver.start();
try {
  const session = await driver.newSession(binary, 'rx20-kivrel');
  const config = { port: '', baudRate: 115200, address: 0, timeoutMs: 1500, simulation: true, simulationProductMode: 0, profile: 'current' };
  await session.evaluate('async (config) => window.__RX20__.invoke("connect_device", { config })', config);
  const times = [];
  for (let run = 0; run < Number(runs); run += 1) {
    const measured = await session.evaluate(`async () => {
      const wait = (probe) => new Promise((resolve) => {
        const look = () => (probe() ? resolve() : setTimeout(look, 5));
        look();
      });
      const pageButton = [...document.querySelectorAll('nav button')].find((item) => item.textContent.includes('数据块'));
      pageButton.click();
      const read = () => [...document.querySelectorAll('button')].find((item) => item.textContent.trim() === '读取整卡');
      await wait(() => read() && !read().disabled);
      const started = performance.now();
      read().click();
      await wait(() => document.querySelector('.toast')?.textContent.includes('读取完成，已读取 64 个块'));
      const ended = performance.now();
      document.querySelector('.toast button')?.click();
      return ended - started;
    }`);
    times.push(measured.value ?? measured);
  }
  const direct = await session.evaluate(`async () => {
    const started = performance.now();
    for (let block = 0; block < 64; block += 1) {
      await window.__RX20__.invoke('execute_command', { request: { command: 17, parameters: [block] } });
    }
    return performance.now() - started;
  }`);
  console.log(`64 block reads straight through the shell interface: ${(direct.value ?? direct).toFixed(0)} ms`);
  times.sort((a, b) => a - b);
  console.log(`whole-card read (64 blocks) on the simulator, ${times.length} runs: ${times.map((t) => t.toFixed(0)).join(', ')} ms; median ${times[Math.floor(times.length / 2)].toFixed(0)} ms`);
  await session.quit();
} finally {
  await driver.stop();
}
