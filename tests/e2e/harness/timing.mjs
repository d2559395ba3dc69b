// Waits for the real-window tests. Every wait is bounded and scales with the machine: on fewer
// cores, or with more processes waiting for each core, the program, the web processes and the window
// manager need longer, so every limit is multiplied by `timeScale` (or RX20_E2E_TIME_SCALE).
import { availableParallelism, loadavg } from 'node:os';

const referenceCores = 8;
const scaleBounds = [1, 8];

function chooseScale() {
  const asked = Number(process.env.RX20_E2E_TIME_SCALE);
  const cores = availableParallelism();
  const scale = asked > 0 ? asked : Math.max(referenceCores / cores, loadavg()[0] / cores);
  return Math.min(scaleBounds[1], Math.max(scaleBounds[0], scale));
}

export const timeScale = chooseScale();

// A limit measured on an eight-core machine, for this one.
export const scaled = (ms) => Math.ceil(ms * timeScale);

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const seconds = (ms) => `${(ms / 1000).toFixed(1)} s`;

// The first truthy result of `probe`, polled until the scaled limit; fails naming `what`.
export async function until(probe, what, { timeoutMs = 5_000, intervalMs = 50 } = {}) {
  const limit = scaled(timeoutMs);
  const deadline = performance.now() + limit;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (performance.now() >= deadline) throw new Error(`gave up waiting for ${what} after ${seconds(limit)}`);
    await sleep(intervalMs);
  }
}

// Settles as `promise` does, or fails naming `what` once the scaled limit has passed.
export async function within(promise, what, { timeoutMs = 10_000 } = {}) {
  const limit = scaled(timeoutMs);
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`gave up waiting for ${what} after ${seconds(limit)}`)), limit);
  });
  try {
    return await Promise.race([promise, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

// The longest a test (watchdog.mjs) and a test file (run.sh) may run.
export const testLimitMs = () => scaled(30_000);
export const fileLimitSeconds = () => Math.ceil(scaled(120_000) / 1000);
