// The soundtrack's mix: any slicing gives the samples of one slice of the
// whole, bursts ring over slice boundaries and past the song's end.
import test from 'node:test';
import assert from 'node:assert/strict';
import {mixSlice} from '../../../web/sound_mix.js';

test('a soundtrack mixed in slices of any length has the samples of one slice', () => {
  const tone = (length, scale) => [0, 1].map((c) =>
    Float32Array.from({length}, (_, i) => Math.sin(i * (c + 1)) * scale));
  const song = tone(900, 0.3); // shorter than the soundtrack
  const voices = [tone(250, 0.7), tone(40, 0.11)];
  const placed = [0, 30, 31, 400, 880, 1190].map((at, n) => ({at, voice: voices[n % 2]}));
  const mix = (size) => {
    const whole = [new Float32Array(1200), new Float32Array(1200)];
    let first = 0;
    for (let from = 0; from < 1200; from += size) {
      const out = whole.map((channel) => channel.subarray(from, Math.min(1200, from + size)));
      first = mixSlice(out, from, {song: (c, at, length) => song[c].subarray(at, at + length), placed, first});
    }
    return whole;
  };
  const [one, ...others] = [1200, 7, 128, 250, 1000].map(mix);
  for (const other of others) assert.deepEqual(other, one);
  // The sum, in 32-bit floats in the show's order, at a sample under three bursts and the song.
  const expected = [song[0][35], voices[0][0][35], voices[1][0][5], voices[0][0][4]].reduce((sum, value) =>
    Math.fround(sum + value));
  assert.equal(one[0][35], expected);
  assert.equal(one[1][1199], voices[1][1][9]); // past the song, the last burst alone
});
