// A PulseAudio server of the test file's own, in a private runtime folder, with one null sink whose
// monitor parec records; programs started afterwards play into it (PULSE_SERVER). `tones(from)`
// measures the recording from `from` seconds on with beeps.py. The sink never rewinds: a rewind
// rewrites what the sink has mixed ahead, which its monitor has already recorded, so a stream that
// joins or leaves would be recorded cut (a 0.12 s tone played by pacat was recorded as 0.01 s).
import { execFile, execFileSync } from 'node:child_process';
import { closeSync, existsSync, mkdtempSync, openSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { endGroup, spawnGroup } from './processes.mjs';
import { until } from './timing.mjs';

const rate = 16_000;
const bytesPerSecond = rate * 2;
const measure = path.join(import.meta.dirname, 'beeps.py');

// Gives a process group the lead that a desktop gives its sound over builds running beside it: at a
// load of five per core, starved audio threads clipped tones and left gaps in the recording. Best
// effort: without the right to raise it the group runs as it is.
export function raisePriority(group) {
  try {
    execFileSync('renice', ['-n', '-10', '-g', String(group)], { stdio: 'ignore' });
  } catch {
    // Not allowed here.
  }
}

export async function startSoundServer() {
  const runtime = mkdtempSync(path.join(tmpdir(), 'rx20-pulse-'));
  const socket = path.join(runtime, 'native');
  const recording = path.join(runtime, 'sink.raw');
  const env = { ...process.env, XDG_RUNTIME_DIR: runtime, HOME: runtime, XDG_CONFIG_HOME: runtime };
  const server = spawnGroup('pulseaudio', [
    '-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '--realtime=yes', '--high-priority=yes',
    '--log-target=stderr', '--log-level=error',
    '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
    '-L', 'module-null-sink sink_name=rx20_probe rate=48000 norewinds=1',
  ], { env, stdio: ['ignore', 'ignore', 'inherit'] });
  let recorder;
  let output;
  try {
    await until(() => existsSync(socket), 'the sound server');
    output = openSync(recording, 'w');
    recorder = spawnGroup('parec', [
      `--server=unix:${socket}`, '--device=rx20_probe.monitor', '--raw', '--format=s16le', `--rate=${rate}`,
      '--channels=1', '--latency-msec=500',
    ], { env, stdio: ['ignore', output, 'inherit'] });
    raisePriority(recorder.pid);
    await until(() => statSync(recording).size > 0, 'the recording of the sink');
  } catch (error) {
    if (recorder) await endGroup(recorder);
    await endGroup(server);
    rmSync(runtime, { recursive: true, force: true });
    throw error;
  } finally {
    if (output !== undefined) closeSync(output);
  }
  return {
    server: `unix:${socket}`,
    // The length of the recording so far, in seconds.
    recorded: () => statSync(recording).size / bytesPerSecond,
    // The tones recorded from `from` seconds on: { seconds, tones: [{ start, duration, peak, frequency }] }.
    tones: async (from) => JSON.parse((await promisify(execFile)('python3', [measure, recording, String(rate), String(from)])).stdout),
    async stop() {
      await endGroup(recorder);
      await endGroup(server);
      rmSync(runtime, { recursive: true, force: true });
    },
  };
}
