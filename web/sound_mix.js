// sound_mix.js: a soundtrack mixed a slice at a time, in plain arithmetic:
// the song's samples, then each burst's added in the show's order, into
// 32-bit floats. The same show and song give the same samples every time,
// and any slicing gives the same samples as one slice of the whole.
// Each sample is added once for each burst that rings over it, so the cost
// grows with the bursts plus the length, not their product.
//
// Limits: samples only; the bursts' voices and the song's resampling to
// the soundtrack's rate are burst_sound.js's.

// Adds into `out` (one Float32Array a channel, all of a length) the samples
// from `from` on: `song(channel, from, length)` gives the song's (or null),
// and each of `placed` ([{at, voice}], by `at`, the first sample it
// sounds at) adds its `voice` (one Float32Array a channel). `first` is the
// first of `placed` that may still ring; returns that for the next slice.
export function mixSlice(out, from, {song = null, placed = [], first = 0}) {
  const length = out[0].length;
  const end = from + length;
  out.forEach((channel, c) => {
    const samples = song?.(c, from, length); // as long as the slice or shorter, where the song ends
    if (samples) channel.set(samples);
    channel.fill(0, samples?.length ?? 0);
  });
  let n = first;
  for (; n < placed.length && placed[n].at < end; ++n) {
    const {at, voice} = placed[n];
    const [start, stop] = [Math.max(from, at), Math.min(end, at + voice[0].length)];
    out.forEach((channel, c) => {
      const sound = voice[c];
      for (let i = start; i < stop; ++i) channel[i - from] += sound[i - at];
    });
  }
  while (first < n && placed[first].at + placed[first].voice[0].length <= end) ++first;
  return first;
}
