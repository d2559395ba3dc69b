// By-hand figures of one poll in the real window (not a test): connected to the simulator with a
// full log book (1,000 entries), where the time of one `get_snapshot` goes on the page's side, each
// as the mean of many rounds in the window's own engine: the whole call (native work, the bridge
// and the parse of the answer) against a call with a small answer; the parse of the answer's text
// alone; the comparison of two equal answer texts; and the shell's intake (frontend/src/appState/
// snapshotIntake.ts, built from this checkout and loaded into the page) of an answer equal to the
// shown snapshot, of one that brings a new log entry, and of the same answer object again. The
// native side's copy and writing of the snapshot are timed by bench/snapshot_bench.cpp. First it
// prints when the page's document had arrived and when its module script had run.
// Usage: source scripts/use-node.sh && xvfb-run -a node tests/e2e/measure/measure_poll.mjs build/test/rx20-kivrel-webdriver [rounds]
import path from 'node:path';
import { buildSync } from '../../../frontend/node_modules/esbuild/lib/main.js';
import { Driver, invoke, openWindow } from '../harness/harness.mjs';

const [binary, roundsText = '200'] = process.argv.slice(2);
const rounds = Number(roundsText);
if (!binary || !(rounds > 0)) {
  console.error('usage: measure_poll.mjs <rx20-kivrel-webdriver binary> [rounds]');
  process.exit(2);
}

const intakeBundle = buildSync({
  entryPoints: [path.resolve(import.meta.dirname, '../../../frontend/src/appState/snapshotIntake.ts')],
  bundle: true,
  write: false,
  format: 'iife',
  globalName: '__measuredIntake',
  target: 'es2022',
}).outputFiles[0].text;

const driver = await Driver.start();
try {
  const session = await openWindow(driver, path.resolve(binary));
  const start = (await session.evaluate(`async () => {
    const [navigation] = performance.getEntriesByType('navigation');
    return { document: navigation.responseEnd, script: navigation.domContentLoadedEventStart };
  }`)).value;
  console.log(`start, from the page's navigation: document received ${start.document.toFixed(0)} ms, ` +
    `module script run by ${start.script.toFixed(0)} ms`);
  const connected = await invoke(session, 'connect_device', {
    config: { port: '', baudRate: 115200, address: 0, timeoutMs: 1500, simulation: true },
  });
  if ('rejected' in connected) throw new Error(`connect_device: ${JSON.stringify(connected.rejected)}`);
  for (let batch = 0; batch < 26; batch += 1) {
    await session.evaluate(`async () => {
      for (let i = 0; i < 20; i += 1) {
        await window.__RX20__.invoke('execute_command', { request: { command: 16, parameters: [] } });
      }
    }`);
  }
  // Part of the driver's own script: the page's content policy refuses eval.
  await session.evaluate(`async () => { ${intakeBundle}; window.__measuredIntake = __measuredIntake; }`);
  const measured = await session.evaluate(`async (rounds) => {
    // The engine's clock counts whole milliseconds: the mean over all rounds, timed as one.
    const time = async (work) => {
      const start = performance.now();
      for (let i = 0; i < rounds; i += 1) await work(i);
      return (performance.now() - start) / rounds;
    };
    const shell = window.__RX20__;
    const snapshot = await shell.invoke('get_snapshot', {});
    const text = '{"ok":true,"value":' + JSON.stringify(snapshot) + '}';
    const twin = [...text].join('');
    const { createSnapshotIntake } = window.__measuredIntake;
    let shown = JSON.parse(text).value;
    const intake = createSnapshotIntake({ shown: () => shown, show: (next) => { shown = next; }, beep: () => undefined });
    intake(shown);
    const last = snapshot.logs[snapshot.logs.length - 1];
    const withEntry = (i) => {
      const next = JSON.parse(text).value;
      next.logs.shift();
      next.logs.push({ ...last, id: last.id + 1 + i, message: '模拟卡片已放入' });
      return next;
    };
    const again = JSON.parse(text).value;
    return {
      entries: snapshot.logs.length,
      characters: text.length,
      snapshotCall: await time(() => shell.invoke('get_snapshot', {})),
      smallCall: await time(() => shell.invoke('preview_command', { request: { command: 16, parameters: [] } })),
      parse: await time(() => JSON.parse(text)),
      compareTexts: await time(() => text === twin),
      intakeEqual: await time(() => intake(JSON.parse(text).value)) - await time(() => JSON.parse(text)),
      intakeNewEntry: await time((i) => intake(withEntry(i))) - await time(() => JSON.parse(text)),
      intakeSameObject: (intake(again), await time(() => intake(again))),
    };
  }`, rounds);
  if ('rejected' in measured) throw new Error(`the page's timing failed: ${measured.rejected}`);
  const figures = measured.value;
  const ms = (value) => `${value.toFixed(3)} ms`;
  console.log(`snapshot: ${figures.entries} log entries, ${figures.characters} characters of answer; means of ${rounds} rounds`);
  console.log(`get_snapshot call (native, bridge, parse): ${ms(figures.snapshotCall)}`);
  console.log(`call with a small answer (preview_command):  ${ms(figures.smallCall)}`);
  console.log(`JSON.parse of the answer text:              ${ms(figures.parse)}`);
  console.log(`comparing two equal answer texts:           ${ms(figures.compareTexts)}`);
  console.log(`intake, answer equal to the shown one:      ${ms(figures.intakeEqual)}`);
  console.log(`intake, answer with one new entry:          ${ms(figures.intakeNewEntry)}`);
  console.log(`intake, the same answer object again:       ${ms(figures.intakeSameObject)}`);
} finally {
  await driver.stop();
}
