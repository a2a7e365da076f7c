// The element's attributes, whose types and manifest say what its one table
// declares, and where a seek starts.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {attributes} from '../../../web/element/attributes.js';
import {seekFrom, snapshotBudget, snapshotBytes} from '../../../web/element/seek_plan.js';
import {makeSnapshots} from '../../../web/element/snapshots.js';

const element = new URL('../../../web/element/', import.meta.url);

test('the types and the manifest declare the attributes of the table', () => {
  const manifest = JSON.parse(fs.readFileSync(new URL('custom-elements.json', element)));
  const declared = manifest.modules[0].declarations[0];
  assert.deepEqual(declared.attributes.map(({name, type}) => [name, type.text]), Object.entries(attributes));
  assert.deepEqual(declared.members.filter((member) => member.attribute).map((member) => member.name),
    Object.keys(attributes));
  const types = fs.readFileSync(new URL('firework-player.d.ts', element), 'utf8');
  const block = /interface FireworkPlayerAttributes \{([^}]*)\}/.exec(types)[1];
  const speed = /type FireworkSpeed = ([^;]*);/.exec(types)[1];
  const typed = [...block.matchAll(/^\s*(\w+)\?: ([^;]*);/gm)].map(([, name, type]) =>
    [name, type === 'FireworkSpeed' ? speed : type]);
  assert.deepEqual(typed, Object.entries(attributes));
});

test('a seek runs from the nearest snapshot before it, or on from where the program is', () => {
  const kept = new Set([0, 600, 1200]);
  const from = (steps, target, offShow = false) => seekFrom(kept, 600, {steps, target, offShow});
  assert.deepEqual([from(0, 1), from(0, 700), from(650, 700), from(650, 1300), from(1250, 700), from(650, 700, true),
    from(0, 2500)], [null, 600, null, 1200, 600, 600, 1200]);
});

test('snapshots stay within their budget for a show of any length, and a longer show keeps what still holds', () => {
  const snapshots = makeSnapshots();
  const count = (store, from, to) => {
    let kept = 0;
    for (let step = from; step <= to; step += 600) if (store.due(step) && store.get(step) === undefined) {
      store.add(step, () => ({}));
      ++kept;
    }
    return kept;
  };
  count(snapshots, 0, 36000); // ten minutes at 600 steps
  snapshots.keepTo(36000, 5184000); // the show grows to 24 hours: every 38,400 steps
  assert.equal(snapshots.spacing, 38400);
  assert.equal(snapshots.nearest(40000), 0); // 600 to 36,000 are no multiples of it
  const made = count(snapshots, 0, 5184000 + 24 * 38400 * 10); // the show, then hours past it
  let held = 0;
  for (let step = 0; step <= 5184000 + 24 * 38400 * 10; step += 38400) held += snapshots.get(step) ? 1 : 0;
  assert.ok(made > 300 && held * snapshotBytes <= snapshotBudget, `${held} held of ${made} made`);
  assert.equal(snapshots.firstGap(), null);
  snapshots.keepTo(1200, 600); // cut short at step 1,200: back to 600 steps, gaps to fill
  assert.deepEqual([snapshots.spacing, snapshots.firstGap(), snapshots.end()], [600, 600, 1200]);
});
