import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSoundPlayer, fanfareTones, leadInLevel, leadInSeconds, mutedStorageKey, outputStartSeconds, quietSpellMs } from './sound';

type Event = [string, number, number];

class FakeParam {
  events: Event[] = [];
  setValueAtTime(value: number, time: number) { this.events.push(['set', value, time]); }
  linearRampToValueAtTime(value: number, time: number) { this.events.push(['linear', value, time]); }
  exponentialRampToValueAtTime(value: number, time: number) { this.events.push(['exponential', value, time]); }
}

class FakeNode {
  connectedTo: unknown = null;
  connect(target: unknown) { this.connectedTo = target; }
  disconnect() { this.connectedTo = null; }
}

class FakeOscillator extends FakeNode {
  type = 'sine';
  frequency = new FakeParam();
  startedAt: number | null = null;
  stoppedAt: number | null = null;
  onended: (() => void) | null = null;
  start(time: number) { this.startedAt = time; }
  stop(time = 0) { this.stoppedAt = time; }
}

class FakeGain extends FakeNode {
  gain = new FakeParam();
}

class FakeConstantSource extends FakeOscillator {
  offset = { value: 1 };
}

class FakeContext {
  state: AudioContextState = 'suspended';
  currentTime = 10;
  destination = {};
  resumeFails = false;
  oscillators: FakeOscillator[] = [];
  gains: FakeGain[] = [];
  constantSources: FakeConstantSource[] = [];
  resumes = 0;
  suspends = 0;
  /** While set, resumes wait until it is called. */
  holdResumes: Promise<void> | null = null;
  async resume() {
    this.resumes += 1;
    await this.holdResumes;
    if (this.resumeFails) throw new Error('refused');
    this.state = 'running';
  }
  suspend() {
    this.suspends += 1;
    this.state = 'suspended';
    return Promise.resolve();
  }
  createOscillator() { const node = new FakeOscillator(); this.oscillators.push(node); return node; }
  createGain() { const node = new FakeGain(); this.gains.push(node); return node; }
  createConstantSource() { const node = new FakeConstantSource(); this.constantSources.push(node); return node; }
}

function setup(
  stored: string | null | 'throws' = null,
  { resumeFails = false, holdResumes = null as Promise<void> | null } = {},
) {
  const items = new Map<string, string>();
  if (typeof stored === 'string' && stored !== 'throws') items.set(mutedStorageKey, stored);
  const contexts: FakeContext[] = [];
  const player = createSoundPlayer({
    storage: () => {
      if (stored === 'throws') throw new Error('no storage');
      return { getItem: (key) => items.get(key) ?? null, setItem: (key, value) => void items.set(key, value) };
    },
    createContext: () => {
      const context = new FakeContext();
      context.resumeFails = resumeFails;
      context.holdResumes = holdResumes;
      contexts.push(context);
      return context as unknown as AudioContext;
    },
  });
  return { player, items, contexts };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('mute flag', () => {
  it.each([
    ['"true"', 'true', true],
    ['"false"', 'false', false],
    ['"TRUE"', 'TRUE', false],
    ['"1"', '1', false],
    ['no value', null, false],
    ['unreadable storage', 'throws', false],
  ] as const)('reads %s as muted=%s', (_, stored, muted) => {
    expect(setup(stored).player.isMuted()).toBe(muted);
  });

  it('stores the flag and ignores a storage failure', () => {
    const { player, items } = setup();
    player.setMuted(true);
    expect(items.get(mutedStorageKey)).toBe('true');
    player.setMuted(false);
    expect(items.get(mutedStorageKey)).toBe('false');
    const broken = setup('throws').player;
    expect(() => broken.setMuted(true)).not.toThrow();
    expect(broken.isMuted()).toBe(true);
  });

  it('creates no audio context while muted, and one on unmuting', () => {
    const { player, contexts } = setup('true');
    player.unlockAudio();
    expect(contexts).toHaveLength(0);
    player.setMuted(false);
    player.unlockAudio();
    expect(contexts).toHaveLength(1);
  });
});

describe('tones', () => {
  it('plays nothing before the first gesture', async () => {
    const { player, contexts } = setup();
    player.playFanfare();
    player.playReportBeep();
    await settle();
    expect(contexts).toHaveLength(0);
  });

  it('beeps for a report only once the context has run', async () => {
    const { player, contexts } = setup(null, { resumeFails: true });
    player.unlockAudio();
    await settle();
    const context = contexts[0]!;
    player.playReportBeep();
    await settle();
    expect(context.oscillators).toHaveLength(0);
    context.resumeFails = false;
    player.unlockAudio();
    await settle();
    player.playReportBeep();
    await settle();
    expect(context.oscillators).toHaveLength(1);
    const begin = 10 + outputStartSeconds;
    expect(context.oscillators[0]!.frequency.events).toEqual([['set', 1046, begin], ['exponential', 1318, begin + 0.12]]);
  });

  it('schedules each fanfare tone with its glide, envelope and stop time', async () => {
    const { player, contexts } = setup();
    player.unlockAudio();
    player.playFanfare();
    await settle();
    const context = contexts[0]!;
    expect(context.oscillators).toHaveLength(fanfareTones.length);
    fanfareTones.forEach((tone, index) => {
      const begin = 10 + outputStartSeconds + tone.start;
      const end = begin + tone.duration;
      const oscillator = context.oscillators[index]!;
      const gain = context.gains[index]!;
      expect(oscillator.type).toBe(tone.wave);
      expect(oscillator.frequency.events).toEqual([['set', tone.startFrequency, begin], ['exponential', tone.endFrequency, end]]);
      expect(gain.gain.events).toEqual([['set', 0, begin], ['linear', tone.peakGain, begin + 0.015], ['exponential', 0.001, end]]);
      expect(oscillator.startedAt).toBe(begin);
      expect(oscillator.stoppedAt).toBeCloseTo(end + 0.02, 9);
      expect(oscillator.connectedTo).toBe(gain);
      expect(gain.connectedTo).toBe(context.destination);
    });
  });

  it('leads each sequence in with an inaudible signal from now until its last tone has stopped', async () => {
    const { player, contexts } = setup();
    player.unlockAudio();
    await settle();
    const context = contexts[0]!;
    context.currentTime = 12;
    player.playFanfare();
    player.playReportBeep();
    await settle();
    const [fanfare, beep] = context.constantSources;
    expect(context.constantSources).toHaveLength(2);
    expect(fanfare!.offset.value).toBe(leadInLevel);
    expect(fanfare!.connectedTo).toBe(context.destination);
    expect(fanfare!.startedAt).toBe(12);
    expect(fanfare!.stoppedAt).toBeCloseTo(12 + leadInSeconds + 0.6 + 0.02, 9);
    expect(beep!.stoppedAt).toBeCloseTo(12 + leadInSeconds + 0.12 + 0.02, 9);
    expect(context.oscillators[0]!.startedAt).toBe(12 + leadInSeconds);
    expect(leadInLevel).toBeLessThan(0.5 / 32768);
  });

  it('silences a sounding fanfare when muted, and does not replay it on unmuting', async () => {
    const { player, contexts } = setup();
    player.unlockAudio();
    player.playFanfare();
    await settle();
    const context = contexts[0]!;
    player.setMuted(true);
    for (const source of [...context.oscillators, ...context.constantSources]) {
      expect(source.stoppedAt).toBe(0);
      expect(source.connectedTo).toBeNull();
    }
    player.setMuted(false);
    await settle();
    expect(context.oscillators).toHaveLength(fanfareTones.length);
    player.playFanfare();
    player.setMuted(true);
    await settle();
    expect(context.oscillators).toHaveLength(fanfareTones.length);
  });

  it('plays nothing when the sequence is stopped before the context resumes, or the resume fails', async () => {
    const { player, contexts } = setup();
    player.unlockAudio();
    const context = contexts[0]!;
    const stop = player.playFanfare();
    stop();
    stop();
    await settle();
    expect(context.oscillators).toHaveLength(0);
    context.resumeFails = true;
    player.playFanfare();
    await settle();
    expect(context.oscillators).toHaveLength(0);
  });
});

describe('parking between sounds', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());
  const wait = (ms = 0) => vi.advanceTimersByTimeAsync(ms);

  it('suspends the context a quiet spell after it has run, and a later gesture leaves it parked', async () => {
    const { player, contexts } = setup();
    player.unlockAudio();
    await wait(quietSpellMs - 1);
    const context = contexts[0]!;
    expect(context.state).toBe('running');
    await wait(1);
    expect(context.state).toBe('suspended');
    expect(context.suspends).toBe(1);
    player.unlockAudio();
    await wait();
    expect(context.resumes).toBe(1);
  });

  it('resumes a parked context for a beep and parks it again a quiet spell after the tone ends', async () => {
    const { player, contexts } = setup();
    player.unlockAudio();
    await wait(quietSpellMs);
    const context = contexts[0]!;
    player.playReportBeep();
    await wait();
    expect(context.state).toBe('running');
    context.oscillators[0]!.onended?.();
    await wait(quietSpellMs - 1);
    expect(context.state).toBe('running');
    await wait(1);
    expect(context.state).toBe('suspended');
    expect(context.suspends).toBe(2);
  });

  it('starts a tone on a resumed context once its output has had time to start, and after the lead-in on a running one', async () => {
    const { player, contexts } = setup();
    player.unlockAudio();
    await wait(quietSpellMs);
    const context = contexts[0]!;
    context.currentTime = 20;
    player.playReportBeep();
    await wait();
    context.currentTime = 21;
    player.playReportBeep();
    await wait();
    expect(context.oscillators.map((oscillator) => oscillator.startedAt)).toEqual([20 + outputStartSeconds, 21 + leadInSeconds]);
  });

  it('beeps for a report that arrives while the resume of the first gesture is on its way', async () => {
    let release = () => {};
    const { player, contexts } = setup(null, { holdResumes: new Promise((resolve) => (release = resolve)) });
    player.unlockAudio();
    player.playReportBeep();
    release();
    await wait();
    expect(contexts[0]!.oscillators).toHaveLength(1);
  });

  it('parks the context when a sequence is stopped before its resume arrives', async () => {
    const { player, contexts } = setup();
    player.unlockAudio();
    await wait(quietSpellMs);
    const context = contexts[0]!;
    player.playFanfare()();
    await wait(quietSpellMs);
    expect(context.state).toBe('suspended');
    player.playReportBeep();
    await wait();
    expect(context.oscillators).toHaveLength(1);
  });

  it('leaves a context whose resume was refused unparked, so the next gesture tries again', async () => {
    const { player, contexts } = setup(null, { resumeFails: true });
    player.unlockAudio();
    await wait(quietSpellMs);
    player.unlockAudio();
    await wait(quietSpellMs);
    const context = contexts[0]!;
    expect(context.resumes).toBe(2);
    expect(context.suspends).toBe(0);
  });
});
