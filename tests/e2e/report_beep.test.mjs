// The report beep as a person hears it: the window plays into a null sink of a sound server of its
// own, whose monitor is recorded and measured. Each report must sound once, whole: about 0.12 s at its
// full peak, sweeping 1046 to 1318 Hz, also when the audio was parked since the last sound.
import assert from 'node:assert/strict';
import { availableParallelism, loadavg } from 'node:os';
import { after, before, describe, it } from 'node:test';
import { invoke, openProgram, pageControls, sleep, until } from './harness/harness.mjs';
import { raisePriority, startSoundServer } from './harness/sound_server.mjs';

// Longer than the quiet spell after which the page parks its audio (quietSpellMs in sound.ts).
const parkedAfterMs = 3_500;
// A tone that has ended is followed by this much silence before it is judged alone.
const quietAfterSeconds = 1;
// Above this many runnable processes per core the web view's audio threads starve: at six, one run
// in two heard a tone cut or lost, so the recording says nothing of the page. At three every tone was whole.
const loadPerCore = loadavg()[0] / availableParallelism();
const overloaded = loadPerCore > 4 && `the machine is too busy to judge sound (load ${loadPerCore.toFixed(1)} per core)`;

describe('the report beep in the real window', { skip: overloaded }, () => {
  let sound;
  let program;
  let page;

  before(async () => {
    sound = await startSoundServer();
    process.env.PULSE_SERVER = sound.server;
    program = await openProgram();
    raisePriority(program.driver.process.pid);
    page = pageControls(program.session);
  });

  after(async () => {
    await program?.close();
    await sound?.stop();
  });

  // The tones recorded from just before `event` until a quiet second after the first of them.
  const tonesOf = async (event) => {
    const from = sound.recorded();
    await event();
    let heard;
    await until(async () => {
      heard = await sound.tones(from);
      const last = heard.tones.at(-1);
      return last !== undefined && heard.seconds - (last.start + last.duration) >= quietAfterSeconds;
    }, 'a tone and a quiet second after it', { timeoutMs: 10_000, intervalMs: 200 });
    return heard.tones;
  };

  // A whole beep stays above beeps.py's threshold for 0.114-0.115 s and peaks near 0.065 of full
  // scale (2130); tones whose start was lost measured 0.07-0.112 s, and most peaked at 1035-1670.
  const assertOneWholeBeep = (tones) => {
    assert.equal(tones.length, 1, `one tone, heard ${JSON.stringify(tones)}`);
    const [{ duration, peak, frequency }] = tones;
    assert.ok(duration >= 0.11 && duration <= 0.135, `a tone of about 0.12 s, heard ${duration} s`);
    assert.ok(peak >= 1900, `a tone at its full peak of about 2130, heard ${peak}`);
    assert.ok(frequency >= 1046 && frequency <= 1318, `a tone from 1046 to 1318 Hz, heard ${frequency} Hz`);
  };

  it('beeps once, whole, for the first report after the click that connects the simulator', async () => {
    const { button, control, clickCentre } = page;
    await control('//select[option[@value="simulation"]]', 'the connection kind');
    await program.session.click(await program.session.find('//select/option[@value="simulation"]'));
    await sleep(parkedAfterMs);
    assertOneWholeBeep(await tonesOf(() => clickCentre(button('连接设备'), 'the connect button')));
  });

  it('beeps once, whole, for the report after 换一张卡', async () => {
    await sleep(parkedAfterMs);
    assertOneWholeBeep(await tonesOf(() => page.clickCentre(page.button('换一张卡'), 'the next-card button')));
  });

  it('beeps once, whole, for a report that no gesture brought', async () => {
    await sleep(parkedAfterMs);
    assertOneWholeBeep(await tonesOf(() => invoke(program.session, 'simulate_next_card')));
  });
});
