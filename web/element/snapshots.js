// snapshots.js: one element's snapshots of its program's state, kept as a
// video keeps keyframes, within a budget (seek_plan.js): every `spacing`
// steps of its show, step 0 always, up to one spacing past its last key,
// and the latest few made past that.
//
// Limits: the snapshots are the program's bytes (program_state.cpp), valid
// only for the show they were made in and the program that made them.

import {showFormat} from '../show_format.js';
import {snapshotSpacing, snapshotsPastShow, nearestSnapshot, firstGap, seekFrom} from './seek_plan.js';

export function makeSnapshots() {
  const kept = new Map(); // step => {pool, random}
  let pastShow = []; // the steps of those past the show's end, oldest first
  let lastKey = 0;
  const store = {
    spacing: snapshotSpacing(0),
    // Where they are made ahead of play: one spacing past the last key.
    end: () => Math.min(showFormat.maxStep, lastKey + store.spacing),
    get: (step) => kept.get(step),
    // Whether a snapshot belongs at `step`.
    due: (step) => step % store.spacing === 0,
    // The first step after `step` where one belongs.
    next: (step) => step - (step % store.spacing) + store.spacing,
    nearest: (step) => nearestSnapshot(kept, store.spacing, step),
    firstGap: () => firstGap(kept, store.spacing, store.end()),
    seekFrom: (where) => seekFrom(kept, store.spacing, where),
    // The state `take()` gives ({pool, random}), kept at `step` unless one is.
    add(step, take) {
      if (kept.has(step)) return;
      kept.set(step, take());
      if (step <= store.end()) return;
      pastShow.push(step);
      if (pastShow.length > snapshotsPastShow) kept.delete(pastShow.shift());
    },
    // Keeps only those that still hold for a show that changed at step
    // `changedAt` and now has its last key at `last`: those up to the
    // change, at the show's spacing now.
    keepTo(changedAt, last) {
      lastKey = last;
      store.spacing = snapshotSpacing(last);
      for (const step of kept.keys()) if (step > changedAt || step % store.spacing) kept.delete(step);
      pastShow = [...kept.keys()].filter((step) => step > store.end()).sort((a, b) => a - b);
    },
  };
  return store;
}
