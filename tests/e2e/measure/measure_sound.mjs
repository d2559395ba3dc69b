// By-hand figures of the report beep in the real window (not a test): the window plays into a null
// sink of its own sound server (sound_server.mjs); after a click that connects the simulator, it
// brings simulated reports (no gesture) 4 s apart, then 1 s apart, and prints each recorded tone's
// duration; then the CPU time of the program and its web processes over 30 s with nothing sounding.
// Usage: xvfb-run -a -s "-screen 0 1600x1000x24" node tests/e2e/measure/measure_sound.mjs <rx20-kivrel-webdriver binary> [reports]
import { button, pageControls } from '../harness/page_controls.mjs';
import { cpuTicks, family, name, ticksPerSecond } from './processFamily.mjs';
import { raisePriority, startSoundServer } from '../harness/sound_server.mjs';
import { sleep, until } from '../harness/timing.mjs';
import { Driver } from '../harness/webdriver.mjs';

const [binary, reports = '8'] = process.argv.slice(2);
const sound = await startSoundServer();
process.env.PULSE_SERVER = sound.server;
const driver = await Driver.start();
try {
  const session = await driver.newSession(binary, 'rx20-kivrel');
  await until(() => session.execute('return document.readyState === "complete" && !!window.__RX20__'), 'the page');
  raisePriority(driver.process.pid);
  const page = pageControls(session);
  await session.click(await page.control('//select/option[@value="simulation"]', 'the connection kind'));
  await page.clickCentre(button('连接设备'), 'the connect button');
  await page.toast('模拟设备已连接');
  await sleep(5_000);

  for (const apartMs of [4_000, 1_000]) {
    const from = sound.recorded();
    for (let i = 0; i < Number(reports); i += 1) {
      await session.evaluate('async () => window.__RX20__.invoke("simulate_next_card", {})');
      await sleep(apartMs);
    }
    await sleep(1_000);
    const { tones } = await sound.tones(from);
    const durations = tones.map((tone) => `${tone.duration.toFixed(3)} (peak ${tone.peak}, at ${tone.start.toFixed(2)})`);
    console.log(`${reports} reports ${apartMs / 1000} s apart: ${tones.length} tones of ${durations.join(', ')} s`);
  }

  await sleep(5_000);
  const processes = family(driver.programPid());
  const before = processes.map(cpuTicks);
  await sleep(30_000);
  const used = processes.map((pid, i) => (cpuTicks(pid) - before[i]) / ticksPerSecond);
  processes.forEach((pid, i) => console.log(`${name(pid)}: ${used[i].toFixed(2)} s CPU in 30 s`));
  console.log(`total CPU with nothing sounding: ${((used.reduce((a, b) => a + b, 0) / 30) * 100).toFixed(1)} % of one core`);
  await session.quit();
} finally {
  await driver.stop();
  await sound.stop();
}
