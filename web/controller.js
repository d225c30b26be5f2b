// The browser player's session, as the phone app's player controller: who the player is, the seat the
// host gave him (kept with the room in the browser's storage, so a reload or a new tab of the same
// browser comes back to it), his taps turned into messages, and the automatic rejoin after a drop.
import { chooseMessage, changeTeamMessage, joinMessage } from './protocol.js';
import { PressGate, markFor } from './game.js';
import { Status } from './client.js';
import { T } from './texts.js';

const SEAT_KEY = 'zilofa.seat';
const PROFILE_KEY = 'zilofa.profile';

function readJson(storage, key) {
  try {
    const v = JSON.parse(storage.getItem(key) ?? 'null');
    return v && typeof v === 'object' ? v : null;
  } catch {
    return null;
  }
}

const validAvatar = (a) => Array.isArray(a) && a.length === 3 && a.every((n) => Number.isInteger(n) && n >= 0 && n < 100);

export class PlayerController {
  // A dropped connection is taken back after 1 s and then every 2 s, for up to 30 s after the drop,
  // and at least once whenever the page wakes up; the player may always rejoin by hand afterwards.
  static firstRejoinDelay = 1000;
  static rejoinDelay = 2000;
  static rejoinBudget = 30000;

  // address: the host's "host:port"; storage: localStorage or a stand-in.
  constructor({ scheduler, client, storage, address, clock = () => scheduler.now() }) {
    this.scheduler = scheduler;
    this.client = client;
    this.storage = storage;
    this.address = address;
    this.clock = clock;
    this.gate = new PressGate(clock);
    this.listeners = new Set();

    const profile = readJson(storage, PROFILE_KEY);
    this.name = typeof profile?.name === 'string' ? profile.name : '';
    this.avatar = validAvatar(profile?.avatar) ? profile.avatar : null;
    this.left = false;
    this.kicked = false;
    this.autoRejoin = false;
    this.rejoinAttempts = 0;
    this.droppedAt = 0;
    this.rejoinTimer = null;
    this.wasConnected = false;
    this.buzzRedraw = null;

    const notify = () => this.notify();
    client.status.listen(() => this.statusChanged());
    client.rejection.listen(() => this.rejectionChanged());
    client.onAssigned = () => this.saveSeat();
    client.playerId.listen(() => { this.saveSeat(); notify(); });
    client.teamId.listen(() => { this.saveSeat(); notify(); });
    for (const v of [client.state, client.liveState, client.catchUps]) v.listen(notify);
  }

  listen(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
  notify() {
    for (const listener of [...this.listeners]) listener();
  }

  // ---- the seat in the browser's storage ----

  storedSeat() {
    const seat = readJson(this.storage, SEAT_KEY);
    if (!seat || seat.address !== this.address || typeof seat.playerId !== 'string' || typeof seat.name !== 'string')
      return null;
    return seat;
  }
  saveSeat() {
    const playerId = this.client.playerId.value;
    if (!playerId || this.left) return;
    const seat = { address: this.address, playerId, name: this.name, avatar: this.avatar ?? [0, 0, 0] };
    if (this.client.secret) seat.secret = this.client.secret;
    if (this.client.room) seat.room = this.client.room;
    if (this.client.teamId.value) seat.teamId = this.client.teamId.value;
    try { this.storage.setItem(SEAT_KEY, JSON.stringify(seat)); } catch { /* private mode: no memory */ }
  }
  forgetSeat() {
    try { this.storage.removeItem(SEAT_KEY); } catch { /* nothing kept */ }
  }
  saveProfile() {
    try { this.storage.setItem(PROFILE_KEY, JSON.stringify({ name: this.name, avatar: this.avatar })); } catch { /* ditto */ }
  }

  // ---- session ----

  // Comes back to the seat kept for this room, if there is one. True when it does.
  resume() {
    const seat = this.storedSeat();
    if (!seat) return false;
    this.name = seat.name;
    this.avatar = validAvatar(seat.avatar) ? seat.avatar : [0, 0, 0];
    this.left = false;
    this.kicked = false;
    this.client.connect(this.address, this.name, {
      avatar: this.avatar, playerId: seat.playerId, teamId: seat.teamId ?? null,
      secret: typeof seat.secret === 'string' ? seat.secret : null,
      room: typeof seat.room === 'string' ? seat.room : null,
    }, (failure) => { if (failure) this.startRejoining(); });
    this.notify();
    return true;
  }

  // The player says who he is: a connected player is renamed or re-dressed; otherwise he joins.
  join(name, avatar) {
    this.name = name;
    this.avatar = avatar;
    this.saveProfile();
    if (this.status === Status.connected && this.playerId) {
      this.client.send(joinMessage({ playerName: name, playerId: this.playerId, avatar, secret: this.client.secret }));
      this.saveSeat();
      this.notify();
      return;
    }
    this.left = false;
    this.kicked = false;
    this.stopRejoining();
    // No seat yet: the host seats us by this connection, or gives back a dropped player of this name.
    this.client.connect(this.address, name, { avatar }, () => this.notify());
    this.notify();
  }

  rejoin() {
    this.left = false;
    this.stopRejoining();
    this.client.rejoin(() => this.notify());
    this.notify();
  }

  // After a drop or after another page took the seat: take it back here.
  stay() {
    if (this.status !== Status.connected) this.rejoin();
  }

  leave() {
    this.left = true;
    this.stopRejoining();
    this.forgetSeat();
    this.client.leave();
    this.notify();
  }

  // The page came back to the front, or the network came back: a drop is mended at once.
  wake() {
    if (this.left || this.status === Status.connected || this.status === Status.connecting) return;
    if (this.client.rejection.value || !this.client.address) return;
    this.droppedAt = this.scheduler.monotonicNow();
    this.autoRejoin = true;
    this.rejoinTick();
  }

  statusChanged() {
    const now = this.status;
    if (now === Status.connected) {
      this.wasConnected = true;
      this.stopRejoining();
    } else if (now === Status.disconnected && this.wasConnected) {
      this.wasConnected = false;
      this.startRejoining();
    } else if (now !== Status.disconnected) {
      this.wasConnected = false;
    }
    this.notify();
  }

  startRejoining() {
    if (this.left || this.client.rejection.value || this.autoRejoin || !this.client.address) return;
    this.autoRejoin = true;
    this.rejoinAttempts = 0;
    this.droppedAt = this.scheduler.monotonicNow();
    this.scheduleRejoin(PlayerController.firstRejoinDelay);
    this.notify();
  }

  rejectionChanged() {
    const reason = this.client.rejection.value;
    if (reason) {
      this.stopRejoining();
      if (reason === T.kicked) this.kicked = true;
      // Turned away for good: this seat is no more. Another page that took it keeps it, and this page
      // may take it back by hand.
      if (reason !== T.playingElsewhere) this.forgetSeat();
    }
    this.notify();
  }

  scheduleRejoin(delay) {
    this.rejoinTimer?.cancel();
    this.rejoinTimer = this.scheduler.after(delay, () => this.rejoinTick());
  }

  rejoinTick() {
    if (!this.autoRejoin || this.left || this.client.rejection.value || this.status === Status.connected)
      return this.stopRejoining();
    this.client.rejoin((failure) => {
      if (!failure || !this.autoRejoin) return;
      this.rejoinAttempts++;
      // A try is always made when the timer fires, however late (a phone that slept); only a failure
      // after the budget has run out ends the loop.
      if (this.scheduler.monotonicNow() - this.droppedAt >= PlayerController.rejoinBudget) this.stopRejoining();
      else this.scheduleRejoin(PlayerController.rejoinDelay);
      this.notify();
    });
  }

  stopRejoining() {
    this.autoRejoin = false;
    this.rejoinAttempts = 0;
    this.rejoinTimer?.cancel();
    this.rejoinTimer = null;
  }

  changeTeam(team) {
    if (!this.playerId) return;
    this.client.send(changeTeamMessage(this.playerId, team));
  }

  choose(play) {
    const shown = this.state;
    if (!this.playerId || !shown || shown.phase !== 'PLAY_OR_PASS') return;
    this.client.send(chooseMessage(this.playerId, play));
  }

  // A buzzer press: stamped now on our clock; the client adds the host's time.
  buzz() {
    if (!this.canBuzz()) return false;
    const live = this.live;
    this.gate.pressed(live);
    this.client.buzz(this.playerId, this.clock());
    this.buzzRedraw?.cancel();
    this.buzzRedraw = this.scheduler.after(PressGate.pendingWindow, () => this.notify());
    this.notify();
    return true;
  }

  // ---- what the screens read ----

  get status() { return this.client.status.value; }
  get playerId() { return this.client.playerId.value; }
  get teamId() { return this.client.teamId.value; }
  get rejection() { return this.client.rejection.value; }
  get state() { return this.client.state.value; }
  get live() { return this.client.liveState.value ?? this.client.state.value; }
  get catchUps() { return this.client.catchUps.value; }

  canBuzz() {
    return this.gate.canPress(this.status === Status.connected, this.live, this.playerId, this.state);
  }
  pressing() {
    const live = this.live;
    if (!this.playerId || !live) return false;
    return this.gate.pending(live) || PressGate.answering(live, this.playerId);
  }
  first() { return PressGate.first(this.live, this.playerId); }
  beaten() { return PressGate.beaten(this.live, this.playerId); }
  mark() { return this.state ? markFor(this.state, this.playerId) : 'idle'; }
}
