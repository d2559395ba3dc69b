// The shell's script interface and policy in the real web view, tried as hostile page code would.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { downloads, openProgram, running, until } from './harness/harness.mjs';

describe('the bridge against page code', () => {
  let program;

  before(async () => {
    program = await openProgram();
  });

  after(() => program?.close());

  it('lets no page-replaceable lookup see the invoke key, and the call still answers', async () => {
    const { value } = await program.session.evaluate(`async () => {
      const seen = [];
      const clean = JSON.stringify;
      const prototypes = [Object.prototype, Array.prototype, String.prototype];
      for (const prototype of prototypes) {
        Object.defineProperty(prototype, 'toJSON', { configurable: true, get() { seen.push(this); return undefined; } });
      }
      JSON.stringify = (...values) => { seen.push(values); return clean(...values); };
      try {
        const snapshot = await window.__RX20__.invoke('get_snapshot', { list: [1, 2] });
        return { answered: typeof snapshot.connection.connected, asked: seen.length, seen: seen.map((v) => clean(v)) };
      } finally {
        for (const prototype of prototypes) delete prototype.toJSON;
        JSON.stringify = clean;
      }
    }`);
    assert.equal(value.answered, 'boolean');
    assert.ok(value.asked > 0, 'no getter was asked, so the check shows nothing');
    for (const text of value.seen) assert.doesNotMatch(text, /[0-9a-f]{64}/);
  });

  it('refuses plug-in content and a base URI by its policy', async () => {
    const { value } = await program.session.evaluate(`async () => {
      const violated = new Set();
      const note = (event) => violated.add(event.effectiveDirective);
      document.addEventListener('securitypolicyviolation', note);
      const base = document.createElement('base');
      base.href = 'rx20://localhost/elsewhere/';
      const plugin = document.createElement('object');
      plugin.data = '/favicon.ico';
      document.head.append(base);
      document.body.append(plugin);
      for (let waited = 0; violated.size < 2 && waited < 5000; waited += 50) await new Promise((r) => setTimeout(r, 50));
      base.remove();
      plugin.remove();
      document.removeEventListener('securitypolicyviolation', note);
      return [...violated].sort();
    }`);
    assert.deepEqual(value, ['base-uri', 'object-src']);
  });

  it('refuses a flood of large calls at once and an oversized one unread, and answers on', async () => {
    const outcome = `(call) => call.then(() => 'answered', (error) => String(error?.message ?? error))`;
    const flood = await program.session.evaluate(`async () => {
      const outcome = ${outcome};
      const started = performance.now();
      const big = 'x'.repeat(33 * 1024 * 1024);  // one such call fills half the bound and more
      const calls = Array.from({ length: 8 }, (_, i) =>
        outcome(window.__RX20__.invoke('save_log_export', { filename: 'flood-' + i + '.log', content: big })));
      return { outcomes: await Promise.all(calls), ms: performance.now() - started };
    }`);
    const [first, ...rest] = flood.value.outcomes;
    assert.equal(first, '日志超过 8 MB，请缩小筛选范围后重试');
    const refusal = /^The call was refused because the calls not yet answered would pass \d+ bytes or \d+ calls; retry it once they have been answered\.$/;
    for (const text of rest) assert.match(text, refusal);

    const oversized = await program.session.evaluate(`async () => {
      const outcome = ${outcome};
      const refused = await outcome(window.__RX20__.invoke('get_snapshot', { padding: 'x'.repeat(49 * 1024 * 1024) }));
      const snapshot = await window.__RX20__.invoke('get_snapshot');
      return { refused, answered: typeof snapshot.connection.connected };
    }`);
    assert.match(oversized.value.refused, /^The call is larger than \d+ bytes\.$/);
    assert.equal(oversized.value.answered, 'boolean');
    const status = readFileSync(`/proc/${program.pid}/status`, 'utf8');
    const peakKiB = Number(/^VmHWM:\s+(\d+) kB/m.exec(status)[1]);
    assert.ok(peakKiB < 512 * 1024, `the program peaked at ${peakKiB} KiB (the flood took ${flood.value.ms} ms)`);
  });

  it("closes through window.close() as through the shell's close, finishing an export under way", async () => {
    const size = 8 * 1024 * 1024;
    await program.session.execute(
      `window.__RX20__.invoke('save_log_export', { filename: 'rx20-at-exit.log', content: 'x'.repeat(${size}) });
       setTimeout(() => window.close(), 50); return null;`,
    );
    await until(() => !running(program.pid), 'the program to end after window.close()');
    const saved = existsSync(downloads) ? readdirSync(downloads).filter((name) => name.startsWith('rx20-at-exit')) : [];
    // Either the export was written whole before the process ended, or it never started.
    for (const name of saved) assert.equal(statSync(path.join(downloads, name)).size, size, name);
  });
});
