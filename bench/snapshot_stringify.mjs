// Times JSON.stringify of the snapshot in the given file, for comparison with the native writer.
import { readFileSync } from 'node:fs';

const text = readFileSync(process.argv[2], 'utf8');
const snapshot = JSON.parse(text);
let written = '';
for (let i = 0; i < 200; i += 1) written = JSON.stringify(snapshot); // warm-up
const rounds = 2000;
const start = process.hrtime.bigint();
for (let i = 0; i < rounds; i += 1) written = JSON.stringify(snapshot);
const elapsed = Number(process.hrtime.bigint() - start) / 1e3 / rounds;
const same = written === text ? 'identical text' : 'text differs';
console.log(`  JSON.stringify: ${elapsed.toFixed(1)} us per snapshot, ${Buffer.byteLength(written)} bytes (${same})`);
