// seek_plan.js: where a seek starts, and how far apart the snapshots it
// starts from are. The element keeps snapshots of its program's state every
// `spacing` steps of its show (step 0 always); a seek to step `target` runs
// the particle arithmetic alone up to the step before it, then draws that
// step.
//
// Limits: the snapshots of one element take at most snapshotBudget bytes,
// whatever its show. A longer show spaces them further apart, so a seek
// runs more arithmetic: at most spacing - 1 steps, some 0.2 s for a show of
// 24 hours.

// A snapshot is the particle pool and the random source: 48,000 bytes.
export const snapshotBytes = 48000;
export const snapshotBudget = 8000000;
// Of the budget's 166 snapshots, those kept past the show's last key, the
// latest made: an element playing on for hours holds no more.
export const snapshotsPastShow = 24;
// Those from step 1 to the show's last key: the rest are step 0, the one
// past the last key and the idle builder's place between its slices.
const inShow = Math.floor(snapshotBudget / snapshotBytes) - snapshotsPastShow - 3;
const shortest = 600; // steps: 2.9 MB for ten minutes, a seek of at most 2 ms

// The spacing for a show whose snapshots reach `end` steps: 600 steps
// doubled until they fit the budget. Each spacing is a multiple of every
// shorter one, so a show that grows keeps every other snapshot it had.
export function snapshotSpacing(end) {
  let spacing = shortest;
  while (end / spacing > inShow) spacing *= 2;
  return spacing;
}

// The step of the nearest snapshot `kept` (a Map or Set by step) holds at
// or before `step`.
export function nearestSnapshot(kept, spacing, step) {
  let at = step - (step % spacing);
  while (!kept.has(at)) at -= spacing;
  return at;
}

// The first multiple of `spacing` up to `end` without a snapshot, or null.
export function firstGap(kept, spacing, end) {
  for (let at = spacing; at <= end; at += spacing) if (!kept.has(at)) return at;
  return null;
}

// The snapshot a seek to `target` restores, or null where it runs on from
// the program's own state: that state is at `steps`, between the nearest
// snapshot and the step before the target, and still the show's own
// (`offShow`: a key the show did not type has acted since).
export function seekFrom(kept, spacing, {steps, target, offShow}) {
  const goal = Math.max(0, target - 1);
  const nearest = nearestSnapshot(kept, spacing, goal);
  return offShow || steps > goal || steps < nearest ? nearest : null;
}
