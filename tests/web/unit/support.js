// Virtual time and in-memory sockets for the browser client's tests.
import { decodeHostMessage } from '../../../web/protocol.js';

// Fires due timers in time order on advance(ms). The wall clock can be set apart from the monotonic one.
export class ManualScheduler {
  constructor(start) {
    this.mono = 0;
    this.wallOffset = start;
    this.timers = [];
    this.seq = 0;
  }
  now() { return this.mono + this.wallOffset; }
  monotonicNow() { return this.mono; }
  stepWallClock(step) { this.wallOffset += step; }
  after(ms, fn) { return this.add(Math.max(0, ms), fn, null); }
  every(ms, fn) { return this.add(ms, fn, ms); }
  add(delay, fn, period) {
    const timer = { due: this.mono + delay, fn, period, seq: this.seq++, live: true };
    this.timers.push(timer);
    return { cancel: () => { timer.live = false; } };
  }
  advance(ms) {
    const end = this.mono + ms;
    for (;;) {
      const live = this.timers.filter((t) => t.live && t.due <= end);
      if (live.length === 0) break;
      live.sort((a, b) => a.due - b.due || a.seq - b.seq);
      const t = live[0];
      this.mono = Math.max(this.mono, t.due);
      if (t.period) { t.due += t.period; t.seq = this.seq++; } else t.live = false;
      t.fn();
    }
    this.mono = end;
    this.timers = this.timers.filter((t) => t.live);
  }
}

// One end of a connection whose other end the test plays: it accepts or refuses the open, delivers
// host messages and drops the line.
export class MemoryLine {
  constructor() {
    this.onText = null;
    this.onClosed = null;
    this.sent = [];
    this.open = false;
    this.closedByClient = false;
    this.pending = null;
  }
  // the socket's side
  openSocket(url, timeout, done) { this.url = url; this.timeout = timeout; this.pending = done; }
  sendText(text) { if (this.open) this.sent.push(text); }
  close() { this.open = false; this.closedByClient = true; }
  // the test's side
  accept() { this.open = true; const done = this.pending; this.pending = null; done?.(null); }
  refuse(reason = 'refused') { const done = this.pending; this.pending = null; done?.(reason); }
  deliver(message) { this.deliverText(JSON.stringify(message)); }
  deliverText(text) { if (this.open) this.onText?.(text); }
  drop() { this.open = false; this.onClosed?.(); }
  messages() { return this.sent.map((t) => JSON.parse(t)); }
  messagesOf(type) { return this.messages().filter((m) => m.type === type); }
}

export class MemorySockets {
  constructor() { this.lines = []; }
  factory() {
    return () => {
      const line = new MemoryLine();
      this.lines.push(line);
      return {
        open: (url, timeout, done) => line.openSocket(url, timeout, done),
        sendText: (text) => line.sendText(text),
        close: () => line.close(),
        set onText(f) { line.onText = f; },
        set onClosed(f) { line.onClosed = f; },
      };
    };
  }
  last() { return this.lines.at(-1); }
}

export class MemoryStorage {
  constructor() { this.map = new Map(); }
  getItem(k) { return this.map.has(k) ? this.map.get(k) : null; }
  setItem(k, v) { this.map.set(k, String(v)); }
  removeItem(k) { this.map.delete(k); }
}

export { decodeHostMessage };

// A lobby state of the shape the host sends, with one question of the given points.
export function lobbyState(pot = 0, extra = {}) {
  return {
    questions: [{ id: 'q1', text: '', answers: [{ text: '', points: 0, revealed: false }] }],
    currentQuestionIndex: 0,
    teams: { TEAM_1: { id: 'TEAM_1', name: 'A', score: 0, connected: false }, TEAM_2: { id: 'TEAM_2', name: 'B', score: 0, connected: false } },
    players: [],
    phase: 'FACE_OFF',
    buzzState: 'OPEN',
    pot,
    answerSecondsLeft: 0,
    choiceSecondsLeft: 0,
    matchStarted: false,
    ...extra,
  };
}
