// Clock sync and show timing, as on the phone app: the offset to the host's clock, how late changes
// reach the screen, how much lead this client needs, and the queue that shows each scheduled change
// at its moment.
//
// Everything waits through a scheduler: { now() wall clock ms, monotonicNow() ms, after(ms, fn) and
// every(ms, fn) returning { cancel() } }. The page uses browserScheduler; the tests a manual one.

export const browserScheduler = Object.freeze({
  now: () => Date.now(),
  monotonicNow: () => Math.floor(performance.now()),
  after(ms, fn) {
    const id = setTimeout(fn, Math.max(0, ms));
    return { cancel: () => clearTimeout(id) };
  },
  every(ms, fn) {
    const id = setInterval(fn, ms);
    return { cancel: () => clearInterval(id) };
  },
});

const idle = Object.freeze({ cancel() {} });
export const noTimer = () => idle;

// Estimates how far the host's wall clock is ahead of ours from ping/pong exchanges, as the phone app.
//
// Each exchange bounds the offset: the host read its clock somewhere between our sending the ping and
// our receiving the pong, so at that moment the offset lay within half the round trip of the exchange's
// midpoint. Two clocks drift apart (a phone's crystal is off by tens of parts per million), so the
// offset is a line in time, not a constant: the estimate is the line that passes through the bounds of
// the recent exchanges with the most room to spare, read at the latest exchange. The fastest exchanges
// bound it most, but a slow exchange whose legs were lopsided the other way narrows it too, and an
// exchange stops counting after `window`, so the estimate follows a drifting clock with no exceptionally
// fast exchange needed. When no such line exists, a clock was set in between: the older exchanges are
// dropped until the rest agree, and the estimate starts again from the exchanges after the change.
//
// `offset` is the host's clock minus ours (host time of a local moment x is x + offset), null before
// the first exchange; whole milliseconds.
export class ClockSync {
  // Round trips above this are too slow to say anything useful about the offset.
  static maxRoundTrip = 2000;
  // How long an exchange counts.
  static window = 300000;
  static maxExchanges = 80;
  // How fast our clock and the host's may drift apart, in parts per million: crystals are off by a
  // few tens, and a clock being slewed by a time server runs a few hundred off for a while.
  static maxDriftPpm = 200;
  // Rates whose line leaves this little less than the most room (in ms) are as good as the best.
  static nearlyAsMuchRoom = 0.5;

  constructor() { this.reset(); }
  reset() {
    this.exchanges = []; // oldest first: { received (our clock), low, high, roundTrip }
    this.offset = null;
  }
  // The fastest round trip among the exchanges that count; null when none do.
  get bestRoundTrip() {
    if (this.exchanges.length === 0) return null;
    return this.exchanges.reduce((best, e) => Math.min(best, e.roundTrip), Infinity);
  }
  // t: our clock when the ping left; now: our clock when the pong came; h: the host's clock when it
  // answered. Returns true when this exchange showed that a clock was set since the earlier ones, which
  // were then forgotten: the estimate rests on the few exchanges since, until more come.
  onPong(t, now, h) {
    const roundTrip = now - t;
    if (roundTrip < 0 || roundTrip > ClockSync.maxRoundTrip) return false;

    // The exchange's middle as a lone exchange has it, and a millisecond more each way for the three
    // clock readings being whole milliseconds.
    const half = Math.floor(roundTrip / 2);
    const middle = h - (t + half);
    const reach = roundTrip - half + 1;

    // Exchanges from outside the window no longer count, nor any "after" this one (our clock went
    // back): they say nothing about the time since.
    this.exchanges = this.exchanges.filter((e) => e.received <= now && now - e.received <= ClockSync.window);
    this.exchanges.push({ received: now, low: middle - reach, high: middle + reach, roundTrip });
    if (this.exchanges.length > ClockSync.maxExchanges) this.exchanges.shift();

    let line = this.fit();
    const stepped = line.room < 0;
    while (line.room < 0) {
      this.exchanges.shift();
      line = this.fit();
    }
    this.offset = Math.floor(line.offset + 0.5);
    return stepped;
  }

  // The line through the bounds of every exchange held with the most room: { room, offset } with the
  // line read at the latest exchange; room below 0 when there is none.
  fit() {
    const exchanges = this.exchanges;
    const latest = exchanges[exchanges.length - 1].received;
    // With the offset drifting by `rate` ms per ms, each exchange bounds the offset at the latest one
    // to [low + rate * age, high + rate * age].
    const bounds = (rate) => {
      let low = -Infinity;
      let high = Infinity;
      for (const e of exchanges) {
        const drift = rate * (latest - e.received);
        low = Math.max(low, e.low + drift);
        high = Math.min(high, e.high + drift);
      }
      return [low, high];
    };
    const room = (rate) => {
      const [low, high] = bounds(rate);
      return high - low;
    };

    // The room (the lowest upper bound less the highest lower bound) is concave in the rate, so a
    // ternary search finds the rate that leaves the most.
    const limit = ClockSync.maxDriftPpm * 1e-6;
    let slower = -limit;
    let faster = limit;
    for (let i = 0; i < 60; i++) {
      const a = slower + (faster - slower) / 3;
      const b = faster - (faster - slower) / 3;
      const roomA = room(a);
      const roomB = room(b);
      if (roomA < roomB) slower = a;
      else if (roomA > roomB) faster = b;
      else { slower = a; faster = b; }
    }
    const best = (slower + faster) / 2;
    const most = room(best);

    // Often a range of rates leaves about as much room (the same exchange bounds both sides), and the
    // search may end anywhere in it; its middle is the fair pick.
    const enough = most - ClockSync.nearlyAsMuchRoom;
    const edgeToward = (outside) => {
      if (room(outside) >= enough) return outside;
      let inside = best;
      for (let i = 0; i < 50; i++) {
        const middle = (inside + outside) / 2;
        if (room(middle) >= enough) inside = middle;
        else outside = middle;
      }
      return inside;
    };
    const rate = (edgeToward(-limit) + edgeToward(limit)) / 2;
    const [low, high] = bounds(rate);
    return { room: high - low, offset: (low + high) / 2 };
  }
}

// How long a change takes to reach the screen after it is applied, so that scheduled changes can be
// applied that much early. nextFrame(presented) calls presented once the frame being drawn is shown;
// without one the lead stays 0.
export class FrameLag {
  static maxSamples = 15;
  static cap = 120;
  static maxSample = 1000;
  constructor(clock, nextFrame = null) {
    this.clock = clock;
    this.nextFrame = nextFrame;
    this.samples = [];
  }
  shown() {
    if (!this.nextFrame) return;
    const start = this.clock();
    this.nextFrame(() => {
      const sample = this.clock() - start;
      if (sample < 0 || sample > FrameLag.maxSample) return;
      this.samples.push(sample);
      if (this.samples.length > FrameLag.maxSamples) this.samples.shift();
    });
  }
  // The upper median of the recent samples, clamped to 0..cap.
  get lead() {
    if (this.samples.length === 0) return 0;
    const sorted = [...this.samples].sort((a, b) => a - b);
    return Math.min(Math.max(sorted[Math.floor(sorted.length / 2)], 0), FrameLag.cap);
  }
}

// In a page, a change reaches the screen at the second animation frame after it is applied: the first
// one draws it, the second starts after it was shown.
export function browserNextFrame(presented) {
  requestAnimationFrame(() => requestAnimationFrame(presented));
}

// How long after the host produced a message this client could show it. The host plans its lead from
// the needs its clients report.
export class ShowNeed {
  static maxSamples = 20;
  static reportStep = 20;
  constructor() { this.clear(); }
  add(ms) {
    this.samples.push(Math.max(ms, 0));
    if (this.samples.length > ShowNeed.maxSamples) this.samples.shift();
  }
  // The second largest recent sample (one outlier is ignored); the only one when there is one.
  get value() {
    if (this.samples.length === 0) return null;
    if (this.samples.length === 1) return this.samples[0];
    const sorted = [...this.samples].sort((a, b) => a - b);
    return sorted[sorted.length - 2];
  }
  // The value to send to the host, when it moved far enough from the last one sent.
  report() {
    const current = this.value;
    if (current === null) return null;
    if (this.reported !== null && Math.abs(current - this.reported) < ShowNeed.reportStep) return null;
    this.reported = current;
    return current;
  }
  clear() {
    this.samples = [];
    this.reported = null;
  }
}

// Applies scheduled changes at their due time, `lead()` ms early so that they reach the screen on
// time, and never out of order: an entry is never due before one added before it. Due times come in
// on the wall clock and are pinned to the monotonic clock when added, so setting the device's clock
// neither holds a change back nor lets it run early.
export class ShowQueue {
  constructor(scheduler, lead = null, afterShow = null) {
    this.scheduler = scheduler;
    this.lead = lead;
    this.afterShow = afterShow;
    this.entries = [];
    this.latest = -Infinity;
    this.timer = idle;
    this.pumping = false;
  }
  get size() { return this.entries.length; }
  // at: a local due time on the wall clock as it reads now, or null for now.
  add(at, action) {
    const monotonicNow = this.scheduler.monotonicNow();
    const pinned = at == null ? monotonicNow : at - this.scheduler.now() + monotonicNow;
    const due = Math.max(pinned, this.latest);
    this.latest = due;
    this.entries.push({ due, action });
    this.pump();
  }
  clear() {
    this.timer.cancel();
    this.timer = idle;
    this.entries = [];
    this.latest = -Infinity;
  }
  pump() {
    // An action that adds or clears entries lands here again; the loop already running sees to it.
    if (this.pumping) return;
    this.timer.cancel();
    this.pumping = true;
    try {
      while (this.entries.length > 0) {
        const now = this.scheduler.monotonicNow();
        const lead = this.lead ? this.lead() : 0;
        const wait = this.entries[0].due - lead - now;
        if (wait > 0) {
          this.timer = this.scheduler.after(wait, () => this.pump());
          break;
        }
        const { action } = this.entries.shift();
        action?.();
        this.afterShow?.();
      }
    } finally {
      this.pumping = false;
    }
  }
}
