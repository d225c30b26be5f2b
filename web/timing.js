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

// Estimates how far the host's clock is ahead of ours from ping/pong exchanges, always from the
// fastest exchange since the last reset: a short round trip leaves the least room for the legs to differ.
export class ClockSync {
  static maxRoundTrip = 2000;
  constructor() { this.reset(); }
  reset() {
    this.offset = null;
    this.bestRoundTrip = null;
  }
  // t: our clock when the ping left; now: our clock when the pong came; h: the host's clock when it answered.
  onPong(t, now, h) {
    const roundTrip = now - t;
    if (roundTrip < 0 || roundTrip > ClockSync.maxRoundTrip) return;
    if (this.bestRoundTrip !== null && roundTrip > this.bestRoundTrip) return;
    this.bestRoundTrip = roundTrip;
    this.offset = h - (t + Math.floor(roundTrip / 2));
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
