// By-hand measurement (not a test): the cost of one strict decoding of a 16-byte block, with one
// decoder kept per encoding and with a new decoder for each decoding, in the real window's engine
// and, for comparison, in Node.
// Usage: xvfb-run -a node tests/e2e/measure/measure_decoders.mjs [<rx20-kivrel-webdriver binary>] [decodings]
import { Driver } from '../harness/webdriver.mjs';

const [binary, decodings = '20000'] = process.argv.slice(2);

// Runs where it is evaluated: microseconds per decoding for each encoding and each way of decoding.
const measure = (count) => {
  const blocks = {
    'utf-8': Uint8Array.of(0x52, 0x58, 0x2d, 0x32, 0x30, 0x20, 0xe8, 0xaf, 0xbb, 0xe5, 0x8d, 0xa1, 0, 0, 0, 0),
    gb18030: Uint8Array.of(0x52, 0x58, 0x2d, 0x32, 0x30, 0x20, 0xb6, 0xc1, 0xbf, 0xa8, 0xc4, 0xe3, 0xba, 0xc3, 0, 0),
    'utf-16le': Uint8Array.of(0x52, 0, 0x58, 0, 0xfb, 0x8b, 0x61, 0x53, 0, 0, 0, 0, 0, 0, 0, 0),
  };
  const options = { fatal: true, ignoreBOM: true };
  const rows = [];
  for (const [label, bytes] of Object.entries(blocks)) {
    const kept = new TextDecoder(label, options);
    const ways = {
      kept: () => kept.decode(bytes),
      'new each time': () => new TextDecoder(label, options).decode(bytes),
    };
    for (const [way, decode] of Object.entries(ways)) {
      for (let warm = 0; warm < 1000; warm += 1) decode();
      const started = performance.now();
      for (let round = 0; round < count; round += 1) decode();
      rows.push({ encoding: label, way, microseconds: ((performance.now() - started) * 1000) / count });
    }
  }
  return rows;
};

const print = (where, rows) => {
  console.log(`${where} (${decodings} decodings of a 16-byte block each):`);
  for (const { encoding, way, microseconds } of rows) console.log(`  ${encoding.padEnd(9)} ${way.padEnd(14)} ${microseconds.toFixed(3)} µs`);
};

print(`Node ${process.version}`, measure(Number(decodings)));
if (binary) {
  const driver = await Driver.start();
  try {
    const session = await driver.newSession(binary, 'rx20-kivrel');
    const answer = await session.evaluate(`async (count) => (${measure.toString()})(count)`, Number(decodings));
    print('the window', answer.value ?? answer);
    await session.quit();
  } finally {
    driver.stop();
  }
}
