// burst_sound.js: the bursts' sound, made with Web Audio from code: no
// sample files, so nothing to download and it works offline.
//
// Each burst key sounds at once: a second of noise (the same every time,
// from a fixed seed) through a filter that sweeps, under a fast attack and
// a decaying envelope, placed left or right; r, which brings every particle
// back, adds a low thump. A burst's sound depends on its key alone, so the
// same show always sounds the same, live or rendered offline for a video.
// <firework-player> plays it live, and the site's video (video.js) renders it
// offline, a slice at a time.
// Limits: no crackle as particles flash back.

import {mixSlice} from './sound_mix.js';

// Per burst key: the filter, its sweep in Hz, its sharpness, the loudness,
// the place from left (-1) to right (1) and how long the sound rings, in s.
const burstVoices = {
  w: {filter: 'bandpass', from: 500, to: 2400, q: 3, gain: 0.7, pan: 0, ring: 0.9},
  s: {filter: 'bandpass', from: 2400, to: 400, q: 3, gain: 0.7, pan: 0, ring: 0.9},
  a: {filter: 'bandpass', from: 1400, to: 700, q: 2, gain: 0.7, pan: -0.8, ring: 0.8},
  d: {filter: 'bandpass', from: 700, to: 1400, q: 2, gain: 0.7, pan: 0.8, ring: 0.8},
  z: {filter: 'lowpass', from: 900, to: 250, q: 1, gain: 0.45, pan: 0, ring: 1.3},
  c: {filter: 'highpass', from: 1500, to: 4000, q: 1, gain: 0.9, pan: 0, ring: 0.6},
  r: {filter: 'lowpass', from: 2500, to: 150, q: 1, gain: 1, pan: 0, ring: 1.6, thump: true},
};

// Each context's second of noise.
const burstNoise = new WeakMap();

// The second of noise for `context`: white noise from a linear congruential
// generator with a fixed seed, so that every render draws the same samples.
function noiseFor(context) {
  if (!burstNoise.has(context)) {
    const buffer = context.createBuffer(1, context.sampleRate, context.sampleRate);
    const samples = buffer.getChannelData(0);
    let state = 1;
    for (let i = 0; i < samples.length; ++i) {
      state = (Math.imul(state, 1103515245) + 12345) >>> 0;
      samples[i] = state / 2147483648 - 1;
    }
    burstNoise.set(context, buffer);
  }
  return burstNoise.get(context);
}

// Schedules the sound of burst `key` on `context` (a live or an offline
// one) at time `when`, in seconds of the context's clock, into `output`.
export function scheduleBurst(context, key, when, output = context.destination) {
  const voice = burstVoices[key];
  const level = context.createGain();
  level.gain.setValueAtTime(0, when);
  level.gain.linearRampToValueAtTime(0.5 * voice.gain, when + 0.005);
  level.gain.exponentialRampToValueAtTime(0.0001, when + voice.ring);
  const place = context.createStereoPanner();
  place.pan.value = voice.pan;
  level.connect(place).connect(output);

  const noise = context.createBufferSource();
  noise.buffer = noiseFor(context);
  const filter = context.createBiquadFilter();
  filter.type = voice.filter;
  filter.Q.value = voice.q;
  filter.frequency.setValueAtTime(voice.from, when);
  filter.frequency.exponentialRampToValueAtTime(voice.to, when + voice.ring);
  noise.connect(filter).connect(level);
  noise.start(when);
  noise.stop(when + voice.ring);
  if (voice.thump) {
    const thump = context.createOscillator();
    thump.frequency.setValueAtTime(90, when);
    thump.frequency.exponentialRampToValueAtTime(35, when + 0.4);
    thump.connect(level);
    thump.start(when);
    thump.stop(when + 0.4);
  }
}

// The sound of `keys` ([{key, step}]) over `frames` frames of 60 a second,
// made offline, `seconds` at a time: a key taken at step s sounds from
// frame s, which shows step s + 1, so from sample 800 s. Yields AudioBuffers,
// 48 kHz stereo, one after another, the last one shorter; each holds its
// samples until the next is asked for, when it is used again. Each burst key's
// sound is rendered once, then the bursts are added up in the show's order
// (sound_mix.js), so every render of a show gives the same samples. With
// `song` (an AudioBuffer), the song plays from time 0 beside them; without
// `bursts`, it plays alone. At most a slice and the song's own copy are
// held, whatever the length.
export async function* soundSlices(keys, frames, {song = null, bursts = true, seconds = 5} = {}) {
  const [rate, perStep] = [48000, 800];
  const length = Math.ceil(frames / 60 * rate);
  const voices = {};
  const placed = [];
  for (const {key, step} of bursts ? keys.filter(({step}) => step < frames) : []) {
    voices[key] ??= await renderVoice(key, rate);
    placed.push({at: step * perStep, voice: voices[key]});
  }
  let [first, buffer] = [0, null];
  for (let from = 0; from < length; from += seconds * rate) {
    const size = Math.min(seconds * rate, length - from);
    if (buffer?.length !== size) buffer = new AudioBuffer({numberOfChannels: 2, length: size, sampleRate: rate});
    const songSlice = song && await songPart(song, from, size, rate);
    first = mixSlice([buffer.getChannelData(0), buffer.getChannelData(1)], from,
      {song: songSlice && ((c) => songSlice[c]), placed, first});
    yield buffer;
  }
}

// One burst's sound alone, as it rings: a Float32Array a channel.
async function renderVoice(key, rate) {
  const context = new OfflineAudioContext(2, Math.ceil(burstVoices[key].ring * rate), rate);
  scheduleBurst(context, key, 0);
  const buffer = await context.startRendering();
  return [buffer.getChannelData(0), buffer.getChannelData(1)];
}

// The song's samples from `from` for `size` samples at `rate` (fewer where
// it ends), a Float32Array a channel: its own where it has that rate (a
// mono song in both channels), otherwise played into a context of that
// rate from there.
async function songPart(song, from, size, rate) {
  if (song.sampleRate === rate) {
    return [0, 1].map((c) => song.getChannelData(Math.min(c, song.numberOfChannels - 1)).subarray(from, from + size));
  }
  const context = new OfflineAudioContext(2, size, rate);
  const source = context.createBufferSource();
  source.buffer = song;
  source.connect(context.destination);
  source.start(0, from / rate);
  const buffer = await context.startRendering();
  return [buffer.getChannelData(0), buffer.getChannelData(1)];
}
