/** The global mute flag and the tones played through the page's one audio context. */

export interface ToneSpec {
  start: number;
  duration: number;
  startFrequency: number;
  endFrequency: number;
  peakGain: number;
  wave: OscillatorType;
}

export type StopSound = () => void;

export const mutedStorageKey = 'rx20.sound-muted';

const reportBeepTones: readonly ToneSpec[] = Object.freeze([
  { start: 0, duration: 0.12, startFrequency: 1046, endFrequency: 1318, peakGain: 0.065, wave: 'sine' },
]);

export const fanfareTones: readonly ToneSpec[] = Object.freeze([
  { start: 0, duration: 0.48, startFrequency: 125, endFrequency: 210, peakGain: 0.045, wave: 'sawtooth' },
  { start: 0.12, duration: 0.18, startFrequency: 660, endFrequency: 880, peakGain: 0.09, wave: 'sine' },
  { start: 0.3, duration: 0.3, startFrequency: 880, endFrequency: 1320, peakGain: 0.075, wave: 'sine' },
]);

const attackSeconds = 0.015;
const releaseFloor = 0.001;
const stopTailSeconds = 0.02;
// WebKitGTK's GStreamer output marks silent render quanta as gaps and writes none of them; the
// quanta after a gap are placed against an output clock that has moved on meanwhile, and the start of
// a tone is lost, on a running context as after a resume. So every sequence begins with a lead-in
// that is never silent to the engine but far below what any output reproduces (2^-20 of full scale,
// -120 dBFS, under half of a 16-bit step), lasting until the last tone has stopped, and its tones
// start this long after the lead-in.
export const leadInSeconds = 0.1;
export const leadInLevel = 2 ** -20;
// After a resume the output first renders ahead in bursts to fill its buffer and drops what falls in
// them, so tones start this long after the context began to run again; and a suspend drops what the
// output has not yet played, so the context is parked only after this quiet spell.
export const outputStartSeconds = 0.3;
export const quietSpellMs = 2000;

type MuteStorage = Pick<Storage, 'getItem' | 'setItem'>;

export interface SoundEnvironment {
  storage: () => MuteStorage;
  createContext: () => AudioContext;
}

export interface SoundPlayer {
  isMuted(): boolean;
  setMuted(muted: boolean): void;
  unlockAudio(): void;
  playTones(tones: readonly ToneSpec[]): StopSound;
  playReportBeep(): void;
  playFanfare(): StopSound;
}

function readMuted(storage: () => MuteStorage): boolean {
  try {
    return storage().getItem(mutedStorageKey) === 'true';
  } catch {
    return false;
  }
}

interface ScheduledSound {
  sources: AudioScheduledSourceNode[];
  nodes: AudioNode[];
}

function scheduleTone(context: AudioContext, tone: ToneSpec, origin: number, sound: ScheduledSound) {
  const begin = origin + tone.start;
  const end = begin + tone.duration;
  const oscillator = context.createOscillator();
  const gain = context.createGain();
  oscillator.type = tone.wave;
  oscillator.frequency.setValueAtTime(tone.startFrequency, begin);
  oscillator.frequency.exponentialRampToValueAtTime(tone.endFrequency, end);
  gain.gain.setValueAtTime(0, begin);
  gain.gain.linearRampToValueAtTime(tone.peakGain, begin + attackSeconds);
  gain.gain.exponentialRampToValueAtTime(releaseFloor, end);
  oscillator.connect(gain);
  gain.connect(context.destination);
  oscillator.start(begin);
  oscillator.stop(end + stopTailSeconds);
  sound.sources.push(oscillator);
  sound.nodes.push(oscillator, gain);
  return { oscillator, gain };
}

/** The inaudible signal from now until `until`, which keeps the output from treating the time as a gap. */
function scheduleLeadIn(context: AudioContext, until: number, sound: ScheduledSound): void {
  const leadIn = context.createConstantSource();
  leadIn.offset.value = leadInLevel;
  leadIn.connect(context.destination);
  leadIn.start(context.currentTime);
  leadIn.stop(until);
  sound.sources.push(leadIn);
  sound.nodes.push(leadIn);
}

const sequenceEnd = (tones: readonly ToneSpec[], origin: number) =>
  origin + Math.max(...tones.map((tone) => tone.start + tone.duration)) + stopTailSeconds;

/** Makes a sound player; the mute flag is read from storage once, here. */
export function createSoundPlayer(environment: SoundEnvironment): SoundPlayer {
  let muted = readMuted(environment.storage);
  let context: AudioContext | null = null;
  // A running context renders silence on the audio threads all the time, so between sounds the
  // context is parked: suspended by this player once it has run and a quiet spell has passed, and
  // resumed for the next sound.
  let parked = false;
  // A resume asked inside a gesture that has not settled yet: a report then already beeps.
  let unlocking = false;
  let parkTimer: ReturnType<typeof setTimeout> | undefined;
  // The context time from which the output is taken to be running.
  let outputFrom = 0;
  const sounding = new Set<StopSound>();

  function started(audio: AudioContext): void {
    outputFrom = audio.currentTime + outputStartSeconds;
  }

  function parkWhenQuiet(): void {
    clearTimeout(parkTimer);
    parkTimer = setTimeout(() => {
      if (context?.state !== 'running' || sounding.size > 0) return;
      parked = true;
      context.suspend().catch(() => undefined);
    }, quietSpellMs);
  }

  function finished(stop: StopSound): void {
    sounding.delete(stop);
    parkWhenQuiet();
  }

  function unlockAudio(): void {
    if (muted) return;
    try {
      const audio = (context ??= environment.createContext());
      if (audio.state !== 'suspended' || parked) return;
      unlocking = true;
      audio.resume().then(
        () => {
          unlocking = false;
          started(audio);
          parkWhenQuiet();
        },
        () => {
          unlocking = false;
        },
      );
    } catch {
      // Without audio the front end stays silent.
    }
  }

  function setMuted(next: boolean): void {
    muted = next;
    if (muted) for (const stop of [...sounding]) stop();
    try {
      environment.storage().setItem(mutedStorageKey, muted ? 'true' : 'false');
    } catch {
      // The flag stays in force for this page.
    }
    if (!muted) unlockAudio();
  }

  function playTones(tones: readonly ToneSpec[]): StopSound {
    const audio = context;
    if (muted || audio === null) return () => undefined;
    const sound: ScheduledSound = { sources: [], nodes: [] };
    let stopped = false;
    const stop: StopSound = () => {
      stopped = true;
      finished(stop);
      for (const source of sound.sources.splice(0)) {
        try {
          source.stop();
        } catch {
          // Already ended.
        }
      }
      for (const node of sound.nodes.splice(0)) node.disconnect();
    };
    sounding.add(stop);
    const running = audio.state === 'running' && !parked;
    audio.resume().then(
      () => {
        if (!running) started(audio);
        if (stopped || muted) {
          parkWhenQuiet();
          return;
        }
        parked = false;
        if (tones.length === 0) {
          finished(stop);
          return;
        }
        const origin = Math.max(audio.currentTime + leadInSeconds, outputFrom);
        scheduleLeadIn(audio, sequenceEnd(tones, origin), sound);
        let remaining = tones.length;
        for (const tone of tones) {
          const { oscillator, gain } = scheduleTone(audio, tone, origin, sound);
          oscillator.onended = () => {
            oscillator.disconnect();
            gain.disconnect();
            remaining -= 1;
            if (remaining === 0) stop();
          };
        }
      },
      () => stop(),
    );
    return stop;
  }

  return {
    isMuted: () => muted,
    setMuted,
    unlockAudio,
    playTones,
    playReportBeep() {
      if (context?.state === 'running' || parked || unlocking) playTones(reportBeepTones);
    },
    playFanfare: () => playTones(fanfareTones),
  };
}

const browserSound = createSoundPlayer({
  storage: () => globalThis.localStorage,
  createContext: () => new AudioContext(),
});

export const { isMuted, setMuted, unlockAudio, playTones, playReportBeep, playFanfare } = browserSound;
