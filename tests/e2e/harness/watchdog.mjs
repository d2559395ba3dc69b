// A test that passes its scaled limit is a hang: the file stops at once, naming the test, and the
// processes it started are ended on the way out (processes.mjs), instead of waiting for a time-out
// further up that would name nothing.
import { afterEach, beforeEach } from 'node:test';
import { testLimitMs } from './timing.mjs';

let timer;

beforeEach((context) => {
  const limit = testLimitMs();
  timer = setTimeout(() => {
    console.error(`FAILED: the test "${context.name}" was still running after ${limit / 1000} s: it hangs.`);
    process.exit(1);
  }, limit);
});

afterEach(() => clearTimeout(timer));
