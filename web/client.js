// The one connection the browser keeps to the host, as the phone app's client: it joins, keeps its
// clock offset to the host fresh with pings, stamps presses with host time, reports the lead it needs,
// and shows the host's scheduled snapshots at their due time through a show queue.
import {
  buzzMessage, clockPing, decodeHostMessage, encodeClientMessage, joinMessage, showNeedReport,
  stampedWithHostTime,
} from './protocol.js';
import { ClockSync, ShowNeed, ShowQueue } from './timing.js';

// A value that tells its listeners when it changes.
// Listeners hear of a change of value, not of a set to an equal one.
export class Value {
  constructor(value, same = Object.is) {
    this.value = value;
    this.same = same;
    this.listeners = new Set();
  }
  set(value) {
    if (this.same(value, this.value)) return;
    this.value = value;
    for (const listener of [...this.listeners]) listener(value);
  }
  listen(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}

// Game states are values: two snapshots with the same content are the same snapshot.
const sameState = (a, b) => a === b || (a !== null && b !== null && JSON.stringify(a) === JSON.stringify(b));

export const Status = Object.freeze({
  idle: 'idle', connecting: 'connecting', connected: 'connected', disconnected: 'disconnected',
});

// A WebSocket behind the seam the client needs: open with a time-out, text frames, quiet close.
export class BrowserSocket {
  constructor() {
    this.onText = null;
    this.onClosed = null;
    this.ws = null;
  }
  open(url, timeout, done) {
    let settled = false;
    const settle = (failure) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      done(failure);
    };
    const timer = setTimeout(() => { settle('timed out'); this.close(); }, timeout);
    try {
      this.ws = new WebSocket(url);
    } catch (error) {
      settle(String(error));
      return;
    }
    const ws = this.ws;
    ws.onopen = () => settle(null);
    ws.onmessage = (event) => { if (typeof event.data === 'string') this.onText?.(event.data); };
    ws.onerror = () => { if (!settled) { settle('failed'); this.close(); } };
    ws.onclose = () => {
      if (!settled) settle('closed');
      else if (this.ws === ws) this.onClosed?.();
    };
  }
  sendText(text) {
    if (this.ws?.readyState === WebSocket.OPEN) this.ws.send(text);
  }
  // Closes quietly: no handler runs for a close we asked for.
  close() {
    const ws = this.ws;
    this.ws = null;
    if (!ws) return;
    ws.onopen = ws.onmessage = ws.onerror = ws.onclose = null;
    try { ws.close(); } catch { /* already gone */ }
  }
}

export class PlayerClient {
  static connectTimeout = 5000;
  static quickPingPeriod = 200;
  static quickPings = 10;
  static slowPingPeriod = 5000;

  // frames: a FrameLag; sockets: () => a socket with open, sendText, close, onText and onClosed.
  constructor(scheduler, frames, sockets) {
    this.scheduler = scheduler;
    this.frames = frames;
    this.sockets = sockets;

    this.state = new Value(null, sameState); // the snapshot to show now
    this.liveState = new Value(null, sameState); // the latest snapshot received
    this.status = new Value(Status.idle);
    this.playerId = new Value(null);
    this.teamId = new Value(null);
    this.rejection = new Value(null);
    this.catchUps = new Value(0);
    // The seat's proof and the room it belongs to, as the host handed them out; onAssigned hears of
    // every seat the host hands out, also the same one again.
    this.secret = null;
    this.room = null;
    this.onAssigned = null;

    this.address = null;
    this.name = null;
    this.avatar = [0, 0, 0];
    this.role = 'player';

    this.socket = null;
    this.socketId = 0;
    this.nextId = 1;
    this.attempt = null;
    this.firstSnapshot = false;
    this.sync = new ClockSync();
    this.need = new ShowNeed();
    this.pingTimer = null;
    this.pingsSent = 0;
    this.connectionEpoch = scheduler.now() - scheduler.monotonicNow();
    this.show = new ShowQueue(scheduler, () => frames.lead, () => frames.shown());
  }

  // address: "host:port" as in a URL. done(failure) is called once: null when joined.
  connect(address, name, { avatar = [0, 0, 0], playerId = null, role = 'player', teamId = null, secret = null, room = null } = {}, done = null) {
    this.retireCurrent();
    const overtaken = this.abandonAttempt();

    this.address = address;
    this.name = name;
    this.avatar = avatar;
    this.role = role;
    // The seat's proof goes with the seat: set before the id, whose listeners may keep both.
    this.secret = playerId ? secret : null;
    this.room = playerId ? room : null;
    this.teamId.set(teamId);
    this.playerId.set(playerId);
    if (!playerId) this.state.set(null);
    this.liveState.set(this.state.value);
    this.rejection.set(null);
    this.status.set(Status.connecting);

    const id = this.nextId++;
    const socket = this.sockets();
    this.attempt = {
      id, socket, done,
      deadline: this.scheduler.after(PlayerClient.connectTimeout, () => this.opened(id, 'timed out')),
    };
    overtaken?.('superseded');
    if (this.attempt?.id !== id) return;
    socket.open(`ws://${address}/`, PlayerClient.connectTimeout, (failure) => this.opened(id, failure));
  }

  // Connects again as the player the host assigned, with its secret.
  rejoin(done = null) {
    if (this.address == null || this.name == null) {
      done?.('nothing to rejoin');
      return;
    }
    this.connect(this.address, this.name, {
      avatar: this.avatar, playerId: this.playerId.value, role: this.role, teamId: this.teamId.value,
      secret: this.secret, room: this.room,
    }, done);
  }

  opened(attemptId, failure) {
    if (this.attempt?.id !== attemptId) return;
    const finished = this.attempt;
    this.attempt = null;
    finished.deadline.cancel();
    if (failure) {
      this.retire(finished.socket);
      this.status.set(Status.disconnected);
      finished.done?.(failure);
      return;
    }
    this.socket = finished.socket;
    this.socketId = attemptId;
    this.socket.onText = (text) => this.receive(attemptId, text);
    this.socket.onClosed = () => this.closed(attemptId);

    this.connectionEpoch = this.scheduler.now() - this.scheduler.monotonicNow();
    this.sync.reset();
    this.show.clear();
    this.need.clear();
    this.firstSnapshot = true;
    this.send(joinMessage({
      playerName: this.name, teamId: this.teamId.value, playerId: this.playerId.value, avatar: this.avatar,
      role: this.role, room: this.room, secret: this.secret,
    }));
    this.startPinging();
    if (this.isCurrent(attemptId)) this.status.set(Status.connected);
    finished.done?.(null);
  }

  abandonAttempt() {
    if (!this.attempt) return null;
    const abandoned = this.attempt;
    this.attempt = null;
    abandoned.deadline.cancel();
    this.retire(abandoned.socket);
    return abandoned.done;
  }

  retire(socket) {
    if (!socket) return;
    socket.onText = null;
    socket.onClosed = null;
    socket.close();
  }

  retireCurrent() {
    this.pingTimer?.cancel();
    this.retire(this.socket);
    this.socket = null;
    this.socketId = 0;
  }

  send(message) {
    if (!this.socket) return;
    try {
      this.socket.sendText(encodeClientMessage(stampedWithHostTime(message, this.clockOffset())));
    } catch {
      // A message that cannot go out is lost like one the network dropped.
    }
  }

  buzz(playerId, atMillis) {
    this.send(buzzMessage(playerId, atMillis));
  }

  disconnect() {
    this.show.clear();
    this.retireCurrent();
    const abandoned = this.abandonAttempt();
    this.status.set(Status.disconnected);
    abandoned?.('superseded');
  }

  leave() {
    this.disconnect();
    this.status.set(Status.idle);
    this.address = null;
    this.secret = null;
    this.room = null;
    this.state.set(null);
    this.liveState.set(null);
    this.playerId.set(null);
    this.teamId.set(null);
  }

  // The host's clock minus our wall clock as it reads now; null until the first pong. Sync runs on the
  // connection's steady clock, so setting the device's clock changes this at once, with no exchange.
  clockOffset() {
    if (this.sync.offset === null) return null;
    return this.sync.offset + this.connectionNow() - this.scheduler.now();
  }

  connectionNow() {
    return this.scheduler.monotonicNow() + this.connectionEpoch;
  }

  isCurrent(socketId) {
    return this.socket !== null && this.socketId === socketId;
  }

  startPinging() {
    this.pingTimer?.cancel();
    this.pingsSent = 0;
    const id = this.socketId;
    this.send(clockPing(this.connectionNow()));
    this.pingsSent++;
    this.pingTimer = this.scheduler.every(PlayerClient.quickPingPeriod, () => this.pingTick(id, true));
  }

  pingTick(socketId, quick) {
    if (!this.isCurrent(socketId)) {
      this.pingTimer?.cancel();
      return;
    }
    this.send(clockPing(this.connectionNow()));
    this.pingsSent++;
    if (quick && this.pingsSent >= PlayerClient.quickPings) {
      this.pingTimer.cancel();
      this.pingTimer = this.scheduler.every(PlayerClient.slowPingPeriod, () => this.pingTick(socketId, false));
    }
  }

  receive(socketId, text) {
    if (!this.isCurrent(socketId)) return;
    let message;
    try {
      message = decodeHostMessage(text);
    } catch {
      return; // something we cannot read changes nothing
    }
    switch (message.type) {
      case 'state': {
        this.measureNeed(message.s);
        this.liveState.set(message.state);
        this.show.add(this.localDue(message.at), () => {
          if (!this.isCurrent(socketId)) return;
          if (this.firstSnapshot) {
            this.firstSnapshot = false;
            this.catchUps.set(this.catchUps.value + 1);
          }
          this.state.set(message.state);
        });
        break;
      }
      case 'clock': {
        this.measureNeed(message.s);
        const { answerSecondsLeft, choiceSecondsLeft } = message;
        const live = this.liveState.value;
        if (live) this.liveState.set({ ...live, answerSecondsLeft, choiceSecondsLeft });
        this.show.add(this.localDue(message.at), () => {
          const shown = this.state.value;
          if (!shown || !this.isCurrent(socketId)) return;
          this.state.set({ ...shown, answerSecondsLeft, choiceSecondsLeft });
        });
        break;
      }
      case 'assigned':
        if (message.playerId !== this.playerId.value) {
          this.secret = null;
          this.room = null;
        }
        if (message.secret) this.secret = message.secret;
        if (message.room) this.room = message.room;
        this.playerId.set(message.playerId);
        this.teamId.set(message.teamId);
        this.onAssigned?.();
        break;
      case 'rejected':
        this.rejection.set(message.reason);
        break;
      case 'pong':
        // A clock was set: the estimate rests on one exchange, so a few quick ones firm it up.
        if (this.sync.onPong(message.t, this.connectionNow(), message.h)) this.startPinging();
        break;
    }
  }

  closed(socketId) {
    if (!this.isCurrent(socketId)) return;
    // The socket stays current until the next connect or disconnect; sends on it fail silently.
    this.pingTimer?.cancel();
    this.status.set(Status.disconnected);
  }

  measureNeed(s) {
    const offset = this.sync.offset;
    if (s == null || offset === null) return;
    this.need.add(this.connectionNow() + offset + this.frames.lead - s);
    const report = this.need.report();
    if (report !== null) this.send(showNeedReport(report));
  }

  localDue(at) {
    const offset = this.clockOffset();
    if (at == null || offset === null) return null;
    return at - offset;
  }
}
