// Clock sync, frame lag, show need and the show queue: the same cases as the phone app's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ClockSync, FrameLag, ShowNeed, ShowQueue } from '../../../web/timing.js';
import { ManualScheduler } from './support.js';

test('ClockSync combines exchanges whose legs were lopsided either way', () => {
  // The host's clock is 500 ms ahead. Each exchange alone puts it where half its round trip would.
  const sync = new ClockSync();
  assert.equal(sync.offset, null);
  let t = 10000;
  for (const [name, up, down, expected] of [
    ['first exchange, slow leg back: alone it says 490', 10, 30, 490],
    ['slow leg out: together they leave 500', 30, 10, 500],
    ['a slow exchange that agrees changes nothing', 60, 60, 500],
  ]) {
    assert.equal(sync.onPong(t, t + up + down, t + up + 500), false, name);
    assert.equal(sync.offset, expected, name);
    t += 1000;
  }
  assert.equal(sync.bestRoundTrip, 40);
});

// A client that pings every `period` ms, our clock being the true time and the host's running
// `driftPpm` fast, `ahead` ms ahead and set by `hostStep` at `stepAt`; our own clock may be set by
// `ownStep`. Each leg takes what a living room's Wi-Fi gives, in a fixed rotation after a first exchange
// faster than any that follows.
const wifiLegs = [4, 3, 7, 2, 31, 5, 4, 62, 2, 3, 96, 8, 5, 5, 12, 3, 2, 140, 6, 2];
function syncRun({ ahead = 7300, driftPpm = 0, stepAt = -1, hostStep = 0, ownStep = 0, period = 5000 } = {}) {
  const run = { sync: new ClockSync(), time: 1000000, leg: 0 };
  const stepped = (at) => stepAt >= 0 && at >= stepAt;
  // Whole milliseconds, the drift cut toward zero.
  run.hostClock = (at) => at + ahead + Math.trunc(at * driftPpm * 1e-6) + (stepped(at) ? hostStep : 0);
  run.ownClock = (at) => at + (stepped(at) ? ownStep : 0);
  run.nextLeg = () => {
    const n = run.leg++;
    return n < 2 ? 1 : wifiLegs[(n - 2) % wifiLegs.length];
  };
  // One exchange; returns whether the sync saw a clock set.
  run.exchange = () => {
    const up = run.nextLeg();
    const down = run.nextLeg();
    const { time } = run;
    const saw = run.sync.onPong(run.ownClock(time), run.ownClock(time + up + down), run.hostClock(time + up));
    run.time += period;
    return saw;
  };
  // The estimate minus the truth, now.
  run.error = () => run.sync.offset - (run.hostClock(run.time) - run.ownClock(run.time));
  return run;
}

test('ClockSync follows drifting clocks within a few milliseconds', () => {
  for (const driftPpm of [20, -20, 50]) {
    const run = syncRun({ driftPpm });
    let worst = 0;
    for (let i = 0; i < 360; i++) { // half an hour
      run.exchange();
      if (i >= 12) worst = Math.max(worst, Math.abs(run.error()));
    }
    assert.ok(worst <= 3, `${driftPpm} ppm: worst error ${worst}`);
  }
});

test('ClockSync keeps its steady accuracy over an hour', () => {
  const run = syncRun();
  let worst = 0;
  for (let i = 0; i < 720; i++) {
    assert.equal(run.exchange(), false, `no clock was set, exchange ${i}`);
    if (i >= 12) worst = Math.max(worst, Math.abs(run.error()));
  }
  assert.ok(worst <= 2, `worst error ${worst}`);
});

test('ClockSync recovers from a clock set during the game within a few exchanges', () => {
  for (const [name, hostStep, ownStep] of [
    ["host's clock set back 50 ms", -50, 0],
    ["host's clock set 2 s ahead", 2000, 0],
    ['our clock set back 50 ms', 0, -50],
    ['our clock set 2 s ahead', 0, 2000],
  ]) {
    const run = syncRun({ driftPpm: 20, hostStep, ownStep, stepAt: 1000000 + 2 * 60000 + 2500 });
    for (let i = 0; i < 24; i++) run.exchange();
    assert.ok(Math.abs(run.error()) <= 3, `${name}: before the step, error ${run.error()}`);

    let seen = false;
    for (let i = 0; i < 3; i++) seen = run.exchange() || seen;
    assert.ok(seen, `${name}: the step is noticed`);
    assert.ok(Math.abs(run.error()) <= 3, `${name}: three exchanges after the step, error ${run.error()}`);
    for (let i = 0; i < 60; i++) {
      run.exchange();
      assert.ok(Math.abs(run.error()) <= 3, `${name}: exchange ${i} after, error ${run.error()}`);
    }
  }
});

test('ClockSync ignores impossible and useless round trips', () => {
  for (const [name, t, now, accepted] of [
    ['negative round trip', 1000, 999, false],
    ['2001 ms', 1000, 3001, false],
    ['exactly 2000 ms', 1000, 3000, true],
    ['zero', 1000, 1000, true],
  ]) {
    const sync = new ClockSync();
    sync.onPong(t, now, 5000);
    assert.equal(sync.offset !== null, accepted, name);
  }
});

test('ClockSync halves odd round trips downward and forgets everything on reset', () => {
  const sync = new ClockSync();
  sync.onPong(1000, 1041, 2000);
  assert.equal(sync.offset, 980);
  sync.onPong(1000, 999, 0);
  assert.equal(sync.offset, 980);
  sync.reset();
  assert.equal(sync.offset, null);
  assert.equal(sync.bestRoundTrip, null);
  sync.onPong(0, 300, 150);
  assert.equal(sync.offset, 0);
});

// A screen whose frames are presented when the test says so.
function fakeScreen() {
  const screen = { now: 0, pending: [] };
  screen.lag = new FrameLag(() => screen.now, (presented) => screen.pending.push(presented));
  screen.present = () => { const frames = screen.pending; screen.pending = []; frames.forEach((f) => f()); };
  screen.sample = (ms) => { screen.lag.shown(); screen.now += ms; screen.present(); };
  return screen;
}

test('FrameLag lead is the upper median clamped to 120', () => {
  for (const [name, samples, lead] of [
    ['no samples', [], 0],
    ['upper median of four', [5, 30, 10, 200], 30],
    ['median of three', [16, 40, 17], 17],
    ['a single large sample is kept but capped', [500], 120],
    ['zero', [0], 0],
  ]) {
    const screen = fakeScreen();
    samples.forEach((ms) => screen.sample(ms));
    assert.equal(screen.lag.lead, lead, name);
    assert.equal(screen.lag.samples.length, samples.length, name);
  }
});

test('FrameLag drops samples outside a second and keeps the latest fifteen', () => {
  const screen = fakeScreen();
  screen.sample(1001);
  screen.lag.shown();
  screen.now -= 5;
  screen.present();
  assert.deepEqual(screen.lag.samples, []);
  screen.sample(1000);
  for (let ms = 1; ms <= 15; ms++) screen.sample(ms);
  assert.equal(screen.lag.samples.length, 15);
  assert.equal(screen.lag.samples[0], 1);
  assert.equal(screen.lag.samples.at(-1), 15);
});

test('FrameLag: outstanding shows each add their own sample; without a screen nothing happens', () => {
  const screen = fakeScreen();
  screen.lag.shown();
  screen.now += 10;
  screen.lag.shown();
  screen.now += 6;
  screen.present();
  assert.deepEqual(screen.lag.samples, [16, 6]);
  const headless = new FrameLag(() => 0);
  headless.shown();
  assert.equal(headless.lead, 0);
});

test('ShowNeed value ignores one outlier and keeps the latest twenty samples', () => {
  for (const [name, samples, value] of [
    ['none', [], null], ['single', [70], 70], ['second largest', [10, 90, 40], 40],
    ['ties', [50, 50, 10], 50], ['negative counts as zero', [-30], 0],
  ]) {
    const need = new ShowNeed();
    samples.forEach((ms) => need.add(ms));
    assert.equal(need.value, value, name);
  }
  const need = new ShowNeed();
  need.add(900);
  need.add(800);
  for (let i = 0; i < 19; i++) need.add(10);
  assert.equal(need.value, 10);
});

test('ShowNeed reports only changes of twenty or more', () => {
  const need = new ShowNeed();
  assert.equal(need.report(), null);
  [10, 90, 40].forEach((ms) => need.add(ms));
  assert.equal(need.report(), 40);
  assert.equal(need.report(), null, 'unchanged');
  for (const [name, add, report] of [
    ['55 is within 20 of 40', [55, 55], null],
    ['60 is 20 above 40', [60, 60], 60],
    ['41 is 19 below 60', Array(19).fill(41), null],
    ['40 is 20 below 60', Array(20).fill(40), 40],
  ]) {
    add.forEach((ms) => need.add(ms));
    assert.equal(need.report(), report, name);
  }
  need.clear();
  assert.equal(need.value, null);
  need.add(45);
  assert.equal(need.report(), 45, 'a connect forgets what was reported');
});

function queueFixture() {
  const f = { clock: new ManualScheduler(10000), lead: 0, log: [] };
  f.queue = new ShowQueue(f.clock, () => f.lead, () => f.log.push('shown'));
  f.note = (what) => () => f.log.push(`${what}@${f.clock.now()}`);
  return f;
}

test('ShowQueue runs each entry at its due time in the order added', () => {
  const f = queueFixture();
  for (const [name, at] of [['now', null], ['later', 10500], ['earlier', 10100], ['past', 9000], ['last', 10700]])
    f.queue.add(at, f.note(name));
  assert.deepEqual(f.log, ['now@10000', 'shown'], 'due now runs at once');
  f.clock.advance(1000);
  assert.deepEqual(f.log, ['now@10000', 'shown', 'later@10500', 'shown', 'earlier@10500', 'shown', 'past@10500', 'shown',
    'last@10700', 'shown']);
  assert.equal(f.queue.size, 0);
});

test('ShowQueue runs lead milliseconds early, as the lead is at pump time', () => {
  const f = queueFixture();
  f.lead = 30;
  f.queue.add(10500, f.note('a'));
  f.clock.advance(469);
  assert.deepEqual(f.log, []);
  f.clock.advance(1);
  assert.equal(f.log[0], 'a@10470');
  f.lead = 200;
  f.queue.add(10600, f.note('b'));
  assert.equal(f.log[2], 'b@10470');
});

test('ShowQueue never runs an entry before one added earlier, even when that one ran early', () => {
  const f = queueFixture();
  f.lead = 100;
  f.queue.add(10500, f.note('a'));
  f.clock.advance(400);
  assert.equal(f.log[0], 'a@10400');
  f.lead = 0;
  f.clock.advance(10);
  f.queue.add(10450, f.note('b'));
  f.clock.advance(40);
  assert.equal(f.log.length, 2, 'b is not due before a\'s due time');
  f.clock.advance(50);
  assert.equal(f.log[2], 'b@10500');
});

test('ShowQueue clear drops pending entries and the ordering floor', () => {
  const f = queueFixture();
  f.queue.add(12000, f.note('dropped'));
  f.queue.clear();
  f.queue.add(10100, f.note('fresh'));
  f.clock.advance(5000);
  assert.deepEqual(f.log, ['fresh@10100', 'shown']);
});

test('ShowQueue: setting the device clock neither holds back nor hurries what is queued', () => {
  for (const step of [-2000, 2000]) {
    const device = new ManualScheduler(10000);
    const queue = new ShowQueue(device);
    const ran = [];
    const note = (what) => () => ran.push([what, device.monotonicNow()]);
    queue.add(10500, note('before'));
    device.advance(100);
    device.stepWallClock(step);
    queue.add(device.now() + 600, note('after'));
    queue.add(device.now() + 100, note('floored'));
    device.advance(399);
    assert.deepEqual(ran, [], `step ${step}`);
    device.advance(3000);
    assert.deepEqual(ran, [['before', 500], ['after', 700], ['floored', 700]], `step ${step}`);
  }
});

test('ShowQueue actions may add to or clear the queue', () => {
  const f = queueFixture();
  f.queue.add(10100, () => {
    f.log.push('first');
    f.queue.add(null, f.note('added-inside'));
  });
  f.queue.add(10100, f.note('second'));
  f.clock.advance(100);
  assert.deepEqual(f.log, ['first', 'shown', 'second@10100', 'shown', 'added-inside@10100', 'shown']);
  f.log.length = 0;
  f.queue.add(10200, () => f.queue.clear());
  f.queue.add(10200, f.note('cleared'));
  f.clock.advance(500);
  assert.deepEqual(f.log, ['shown']);
});
