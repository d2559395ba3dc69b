// Records, as they happen, the system calls with which a running program lets go of a file and
// ends: strace attached to every thread of the program, with the time of each call. The order of two
// events is read from these records, never by looking at one of them afterwards.
import { mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { endGroup, running, spawnGroup } from './processes.mjs';
import { until, within } from './timing.mjs';

// The descriptor number under which process `pid` holds `file` open.
function descriptorOf(pid, file) {
  const fd = readdirSync(`/proc/${pid}/fd`).find((entry) => {
    try {
      return readlinkSync(`/proc/${pid}/fd/${entry}`) === file;
    } catch {
      return false;
    }
  });
  if (fd === undefined) throw new Error(`process ${pid} does not hold ${file} open`);
  return Number(fd);
}

const tracedBy = (pid, tracer) =>
  readdirSync(`/proc/${pid}/task`).every((task) =>
    readFileSync(`/proc/${pid}/task/${task}/status`, 'utf8').includes(`TracerPid:\t${tracer}\n`));

// Starts recording how process `pid` lets go of `file` and ends. `result()`, once the program has
// ended, is { released, ended }: the times (in seconds) of the program's own close of the file and
// of its end, `released` undefined when the program never closed it.
export async function traceRelease(pid, file) {
  const fd = descriptorOf(pid, file);
  const folder = mkdtempSync(path.join(tmpdir(), 'rx20-trace-'));
  const log = path.join(folder, 'strace.log');
  const tracer = spawnGroup('strace', ['-f', '-q', '-ttt', '-e', 'trace=close', '-e', 'signal=none', '-o', log, '-p', String(pid)], {
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const exited = new Promise((resolve) => tracer.once('exit', resolve));
  try {
    await until(() => {
      if (tracer.exitCode !== null) throw new Error(`strace could not attach to process ${pid} (exit status ${tracer.exitCode})`);
      return tracedBy(pid, tracer.pid);
    }, `strace attached to process ${pid}`);
  } catch (error) {
    await endGroup(tracer);
    rmSync(folder, { recursive: true, force: true });
    throw error;
  }
  return {
    async result() {
      await until(() => !running(pid), `process ${pid} to end`);
      await within(exited, 'strace to finish its record');
      const lines = readFileSync(log, 'utf8').split('\n');
      rmSync(folder, { recursive: true, force: true });
      const time = (pattern) => {
        const line = lines.find((entry) => pattern.test(entry));
        return line && Number(line.split(/\s+/)[1]);
      };
      return {
        released: time(new RegExp(`^\\d+\\s+[\\d.]+ close\\(${fd}\\)\\s+= 0$`)),
        ended: time(new RegExp(`^${pid}\\s+[\\d.]+ \\+\\+\\+ exited with`)),
      };
    },
  };
}
