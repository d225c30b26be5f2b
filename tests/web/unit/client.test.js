// The browser's player client on virtual time over in-memory sockets: the same cases as the phone app's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PlayerClient, Status } from '../../../web/client.js';
import { FrameLag } from '../../../web/timing.js';
import { ManualScheduler, MemorySockets, lobbyState } from './support.js';

const start = 1_700_000_000_000;
const hostAhead = 3000; // the host's clock runs this far ahead of the client's

function fixture() {
  const f = {
    clock: new ManualScheduler(start), sockets: new MemorySockets(), outcomes: [], deviceClockSet: 0, hostClockSet: 0,
  };
  f.frames = [];
  f.lag = new FrameLag(() => f.clock.monotonicNow(), (presented) => f.frames.push(f.clock.after(16, presented)));
  f.client = new PlayerClient(f.clock, f.lag, f.sockets.factory());
  f.record = (failure) => f.outcomes.push(failure);
  f.connect = (options = {}) => {
    f.client.connect('192.168.1.20:47215', 'Sami', options, f.record);
    f.sockets.last().accept();
    return f.sockets.last();
  };
  // The host's clock, which does not move when the client's device clock is set; hostClockSet is how
  // far the host's own clock has been set.
  f.hostNow = () => f.clock.now() - f.deviceClockSet + hostAhead + f.hostClockSet;
  f.setDeviceClock = (step) => { f.clock.stepWallClock(step); f.deviceClockSet += step; };
  // Answers the client's latest ping after roundTrip ms, as a host hostAhead ahead would.
  f.pong = (line, roundTrip = 20) => {
    const t = line.messagesOf('ping').at(-1).t;
    f.clock.advance(Math.floor(roundTrip / 2));
    const h = f.hostNow();
    f.clock.advance(roundTrip - Math.floor(roundTrip / 2));
    line.deliver({ type: 'pong', t, h });
  };
  f.warmUpFrames = (lead) => {
    for (let i = 0; i < 3; i++) { f.lag.shown(); f.clock.advance(lead); }
    assert.equal(f.lag.lead, lead);
  };
  return f;
}

const state = (pot) => ({ type: 'state', state: lobbyState(pot) });

test('connect opens the host URL, joins and pings', () => {
  const f = fixture();
  const statuses = [];
  f.client.status.listen((s) => statuses.push(s));
  f.client.connect('192.168.1.20:47215', 'ريم', { avatar: [2, 5, 1], playerId: 'p-9', teamId: 'TEAM_2' }, f.record);
  const line = f.sockets.last();
  assert.equal(line.url, 'ws://192.168.1.20:47215/');
  assert.equal(line.timeout, PlayerClient.connectTimeout);
  assert.equal(f.client.status.value, Status.connecting);
  line.accept();
  assert.deepEqual(statuses, ['connecting', 'connected']);
  assert.deepEqual(f.outcomes, [null]);
  assert.equal(line.sent[0],
    '{"type":"join","playerName":"ريم","teamId":"TEAM_2","playerId":"p-9","avatar":[2,5,1],"role":"player"}');
  assert.deepEqual(line.messages()[1], { type: 'ping', t: start });
});

test('pings ten times in the first two seconds, then every five, and stop when the line drops', () => {
  const f = fixture();
  const line = f.connect();
  f.clock.advance(10000);
  const times = line.messagesOf('ping').map((p) => p.t - start);
  assert.deepEqual(times, [0, 200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 6800]);
  line.drop();
  f.clock.advance(20000);
  assert.equal(line.messagesOf('ping').length, times.length);
});

test('when a clock is set it syncs afresh with quick pings', () => {
  const f = fixture();
  const line = f.connect();
  let answered = 0;
  // Answers every ping 20 ms after it was sent.
  const play = (span) => {
    const end = f.clock.now() + span;
    while (f.clock.now() < end) {
      if (line.messagesOf('ping').length > answered) {
        answered = line.messagesOf('ping').length;
        f.pong(line, 20);
      } else {
        f.clock.advance(10);
      }
    }
  };
  play(12000);
  assert.equal(f.client.clockOffset(), hostAhead);

  for (const step of [-50, 2000]) {
    f.hostClockSet += step;
    const before = line.messagesOf('ping').length;
    play(12000);
    const pings = line.messagesOf('ping');
    const times = pings.slice(before).map((p) => p.t - pings[before].t);
    assert.ok(times.length >= 12, `step ${step}: ${times.length} pings`);
    assert.deepEqual(times.slice(0, 12), [0, 20, 220, 420, 620, 820, 1020, 1220, 1420, 1620, 1820, 6820],
      `step ${step}: the pong of the ping at 0 shows the step: ten quick pings follow at once`);
    assert.equal(f.client.clockOffset(), hostAhead + f.hostClockSet, `step ${step}`);
  }
});

test('a failed connect reports disconnected; one that hangs fails after five seconds and its late socket closes', () => {
  const f = fixture();
  f.client.connect('192.168.1.20:47215', 'Sami', {}, f.record);
  f.sockets.last().refuse('refused');
  assert.equal(f.client.status.value, Status.disconnected);
  assert.deepEqual(f.outcomes, ['refused']);

  f.client.connect('10.9.9.9:47215', 'Sami', {}, f.record);
  const line = f.sockets.last();
  f.clock.advance(4999);
  assert.equal(f.client.status.value, Status.connecting);
  f.clock.advance(1);
  assert.equal(f.client.status.value, Status.disconnected);
  assert.equal(f.outcomes.length, 2);
  assert.ok(line.closedByClient);
  line.accept();
  assert.equal(f.client.status.value, Status.disconnected);
  assert.deepEqual(line.sent, []);
});

test('a scheduled state shows at its due time less the frame lead while the live state changes at once', () => {
  const f = fixture();
  f.warmUpFrames(16);
  const line = f.connect();
  f.pong(line);
  assert.equal(f.client.clockOffset(), hostAhead);
  line.deliver({ ...state(40), at: f.hostNow() + 500, s: f.hostNow() });
  assert.equal(f.client.liveState.value.pot, 40);
  assert.equal(f.client.state.value, null);
  f.clock.advance(500 - 16 - 1);
  assert.equal(f.client.state.value, null);
  f.clock.advance(1);
  assert.equal(f.client.state.value.pot, 40);
});

test('before the first pong states show on arrival', () => {
  const f = fixture();
  const line = f.connect();
  line.deliver({ ...state(5), at: f.hostNow() + 800, s: f.hostNow() });
  assert.equal(f.client.state.value.pot, 5);
  assert.deepEqual(line.messagesOf('showNeed'), [], 'no need without an offset');
});

test('an earlier due time never overtakes a state queued before it', () => {
  const f = fixture();
  const line = f.connect();
  f.pong(line);
  const shown = [];
  f.client.state.listen((s) => shown.push(s.pot));
  line.deliver({ ...state(1), at: f.hostNow() + 500, s: f.hostNow() });
  line.deliver({ ...state(2), at: f.hostNow() + 100, s: f.hostNow() });
  f.clock.advance(499);
  assert.deepEqual(shown, []);
  assert.equal(f.client.liveState.value.pot, 2);
  f.clock.advance(1);
  assert.deepEqual(shown, [1, 2]);
});

test('clock updates change only the countdowns and never create a state', () => {
  const f = fixture();
  const line = f.connect();
  line.deliver({ type: 'clock', answerSecondsLeft: 9, choiceSecondsLeft: 0 });
  assert.equal(f.client.state.value, null);
  assert.equal(f.client.liveState.value, null);
  f.pong(line);
  line.deliver(state(3));
  line.deliver({ type: 'clock', answerSecondsLeft: 8, choiceSecondsLeft: 4, at: f.hostNow() + 300, s: f.hostNow() });
  assert.equal(f.client.liveState.value.answerSecondsLeft, 8);
  assert.equal(f.client.state.value.answerSecondsLeft, 0);
  f.clock.advance(300);
  assert.deepEqual(f.client.state.value, { ...lobbyState(3), answerSecondsLeft: 8, choiceSecondsLeft: 4 });
});

test('catch-ups count connections, at their first shown snapshot', () => {
  const f = fixture();
  const first = f.connect();
  first.deliver(state(1));
  first.deliver(state(2));
  assert.equal(f.client.catchUps.value, 1);
  const second = f.connect({ playerId: 'p1' });
  f.pong(second);
  second.deliver({ ...state(3), at: f.hostNow() + 400, s: f.hostNow() });
  second.deliver({ ...state(4), at: f.hostNow() + 400, s: f.hostNow() });
  assert.equal(f.client.catchUps.value, 1);
  f.clock.advance(400);
  assert.equal(f.client.catchUps.value, 2);
  assert.equal(f.client.state.value.pot, 4);
});

test('events of a replaced connection change nothing', () => {
  const f = fixture();
  const first = f.connect();
  f.pong(first);
  first.deliver({ ...state(1), at: f.hostNow() + 400, s: f.hostNow() });
  const second = f.connect({ playerId: 'p1' });
  assert.ok(first.closedByClient);
  first.open = true;
  first.deliver(state(9));
  first.deliver({ type: 'rejected', reason: 'x' });
  first.drop();
  assert.equal(f.client.liveState.value, null);
  assert.equal(f.client.rejection.value, null);
  assert.equal(f.client.status.value, Status.connected);
  assert.ok(second.open);
  f.clock.advance(1000);
  assert.equal(f.client.state.value, null, 'the old connection\'s queued state was dropped');
});

test('reports its need when it moves by twenty or more', () => {
  const f = fixture();
  f.warmUpFrames(16);
  const line = f.connect();
  f.pong(line);
  const arriving = (late) => line.deliver({ ...state(1), at: f.hostNow() - late + 400, s: f.hostNow() - late });
  arriving(30);
  arriving(40);
  arriving(60);
  arriving(80);
  assert.deepEqual(line.messagesOf('showNeed').map((r) => r.ms), [46, 76]);
});

test('presses are stamped with host time once the offset is known', () => {
  const f = fixture();
  const line = f.connect();
  f.client.buzz('p', 1000);
  f.pong(line);
  f.client.buzz('p', 1000);
  const buzzes = line.messagesOf('buzz');
  assert.deepEqual(buzzes[0], { type: 'buzz', playerId: 'p', atMillis: 1000 });
  assert.equal(buzzes[1].hostAt, 1000 + hostAhead);
});

test('setting the device clock mid-game changes neither the schedule nor the stamps nor the need', () => {
  const f = fixture();
  f.warmUpFrames(16);
  for (const step of [-2000, 2000]) {
    const line = f.connect();
    f.pong(line);
    const shown = [];
    const stop = f.client.state.listen((s) => shown.push(s.pot));
    line.deliver({ ...state(1), at: f.hostNow() + 500, s: f.hostNow() - 30 });
    f.clock.advance(200);
    f.setDeviceClock(step);
    assert.equal(f.client.clockOffset(), hostAhead - step);
    f.clock.advance(283);
    assert.deepEqual(shown, []);
    f.clock.advance(1);
    assert.deepEqual(shown, [1]);
    for (let i = 0; i < 2; i++) line.deliver({ ...state(2), at: f.hostNow() + 400, s: f.hostNow() - 80 });
    f.clock.advance(383);
    assert.equal(shown.length, 1);
    f.clock.advance(1);
    assert.deepEqual(shown, [1, 2]);
    assert.deepEqual(line.messagesOf('showNeed').map((r) => r.ms), [30 + 16, 80 + 16]);
    f.client.buzz('p', f.clock.now() - 40);
    assert.equal(line.messagesOf('buzz').at(-1).hostAt, f.hostNow() - 40);
    stop();
    f.setDeviceClock(-step);
  }
});

test('takes assignments, seat secrets and rejections, and ignores what it cannot read', () => {
  const f = fixture();
  const line = f.connect();
  line.deliver({ type: 'assigned', playerId: 'c-1', teamId: 'TEAM_2', room: 'room-token', secret: 'a'.repeat(32) });
  assert.equal(f.client.playerId.value, 'c-1');
  assert.equal(f.client.teamId.value, 'TEAM_2');
  assert.equal(f.client.secret, 'a'.repeat(32));
  line.deliver({ type: 'assigned', playerId: 'c-1', teamId: 'TEAM_1' });
  assert.equal(f.client.secret, 'a'.repeat(32), 'a team change without a secret keeps the seat\'s');
  for (const junk of ['', 'not json', '{"type":"banana"}', '{"type":"pong","t":"x","h":1}', '{"type":"state","state":{"teams":7}}',
    '{"type":"assigned","playerId":"c-1","teamId":"TEAM_3"}'])
    line.deliverText(junk);
  assert.equal(f.client.liveState.value, null);
  assert.equal(f.client.teamId.value, 'TEAM_1');
  assert.equal(f.client.status.value, Status.connected);
  line.deliver({ type: 'rejected', reason: 'bye' });
  assert.equal(f.client.rejection.value, 'bye');
});

test('rejoin presents the assigned player with its secret and room; a new seat forgets the old secret', () => {
  const f = fixture();
  const first = f.connect({ avatar: [1, 2, 3] });
  first.deliver({ type: 'assigned', playerId: 'c-1', teamId: 'TEAM_1', room: 'r1', secret: 'b'.repeat(32) });
  first.drop();
  f.client.rejoin(f.record);
  const second = f.sockets.last();
  second.accept();
  assert.equal(second.sent[0],
    `{"type":"join","playerName":"Sami","teamId":"TEAM_1","playerId":"c-1","avatar":[1,2,3],"role":"player","room":"r1","secret":"${'b'.repeat(32)}"}`);
  second.deliver({ type: 'assigned', playerId: 'c-2', teamId: 'TEAM_1' });
  assert.equal(f.client.secret, null);
  assert.equal(f.client.room, null);
});

test('rejoin fails before a first connect and after leaving; disconnect and leave', () => {
  const f = fixture();
  f.client.rejoin(f.record);
  const line = f.connect();
  line.deliver({ type: 'assigned', playerId: 'c-1', teamId: 'TEAM_2', secret: 'c'.repeat(32) });
  f.pong(line);
  line.deliver(state(1));
  line.deliver({ ...state(2), at: f.hostNow() + 400, s: f.hostNow() });
  f.client.disconnect();
  assert.equal(f.client.status.value, Status.disconnected);
  assert.ok(line.closedByClient);
  f.clock.advance(1000);
  assert.equal(f.client.state.value.pot, 1, 'the queue was cleared');
  assert.equal(f.client.playerId.value, 'c-1');
  f.client.leave();
  assert.equal(f.client.status.value, Status.idle);
  assert.equal(f.client.state.value, null);
  assert.equal(f.client.playerId.value, null);
  assert.equal(f.client.secret, null);
  f.client.rejoin(f.record);
  assert.deepEqual(f.outcomes, ['nothing to rejoin', null, 'nothing to rejoin']);
  assert.equal(f.sockets.lines.length, 1);
});

test('connecting again keeps the shown state only for a known player', () => {
  const f = fixture();
  const line = f.connect();
  line.deliver(state(7));
  line.deliver({ type: 'rejected', reason: 'x' });
  f.client.connect('192.168.1.20:47215', 'Sami', { playerId: 'c-1' });
  assert.equal(f.client.state.value.pot, 7);
  assert.equal(f.client.liveState.value.pot, 7);
  assert.equal(f.client.rejection.value, null);
  f.client.connect('192.168.1.20:47215', 'Sami');
  assert.equal(f.client.state.value, null);
});

test('an attempt overtaken by disconnect or another connect fails and stays closed', () => {
  const f = fixture();
  f.client.connect('192.168.1.20:47215', 'Sami', {}, f.record);
  const first = f.sockets.last();
  f.client.connect('192.168.1.21:47215', 'Sami', {}, f.record);
  const second = f.sockets.last();
  assert.deepEqual(f.outcomes, ['superseded']);
  assert.ok(first.closedByClient);
  f.client.disconnect();
  assert.deepEqual(f.outcomes, ['superseded', 'superseded']);
  second.accept();
  first.accept();
  assert.equal(f.client.status.value, Status.disconnected);
  assert.deepEqual(first.sent, []);
  assert.deepEqual(second.sent, []);
  f.clock.advance(10000);
  assert.equal(f.outcomes.length, 2, 'no time-out for attempts already given up');
});
