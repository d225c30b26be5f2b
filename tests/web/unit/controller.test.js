// The browser player's session: its seat kept with the room, the automatic rejoin and the buzzer's gate.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PlayerClient, Status } from '../../../web/client.js';
import { PlayerController } from '../../../web/controller.js';
import { FrameLag } from '../../../web/timing.js';
import { T } from '../../../web/texts.js';
import { ManualScheduler, MemorySockets, MemoryStorage, lobbyState } from './support.js';

const address = '192.168.1.20:47215';
const secret = '0123456789abcdef0123456789abcdef';

function fixture(storage = new MemoryStorage()) {
  const clock = new ManualScheduler(1_700_000_000_000);
  const sockets = new MemorySockets();
  const client = new PlayerClient(clock, new FrameLag(() => clock.monotonicNow()), sockets.factory());
  const controller = new PlayerController({ scheduler: clock, client, storage, address });
  return { clock, sockets, client, controller, storage };
}

// Joins as a new player and takes the seat the host gives.
function seated(f) {
  f.controller.join('Sami', [1, 2, 3]);
  const line = f.sockets.last();
  line.accept();
  line.deliver({ type: 'assigned', playerId: 'c-1', teamId: 'TEAM_2', room: 'r1', secret });
  return line;
}

test('the seat is kept with the room, and a reload of the page comes back to it with its secret', () => {
  const first = fixture();
  const joinLine = seated(first);
  assert.deepEqual(joinLine.messages()[0],
    { type: 'join', playerName: 'Sami', teamId: null, playerId: null, avatar: [1, 2, 3], role: 'player' });
  assert.deepEqual(JSON.parse(first.storage.getItem('zilofa.seat')),
    { address, playerId: 'c-1', name: 'Sami', avatar: [1, 2, 3], secret, room: 'r1', teamId: 'TEAM_2' });

  const reloaded = fixture(first.storage);
  assert.equal(reloaded.controller.resume(), true);
  reloaded.sockets.last().accept();
  assert.deepEqual(reloaded.sockets.last().messages()[0], {
    type: 'join', playerName: 'Sami', teamId: 'TEAM_2', playerId: 'c-1', avatar: [1, 2, 3], role: 'player', room: 'r1', secret,
  });

  // The host hands the same seat back, with its secret: the page keeps it for the next reload too.
  reloaded.sockets.last().deliver({ type: 'assigned', playerId: 'c-1', teamId: 'TEAM_2', room: 'r1', secret });
  assert.equal(JSON.parse(first.storage.getItem('zilofa.seat')).secret, secret);
  const again = fixture(first.storage);
  again.controller.resume();
  again.sockets.last().accept();
  assert.equal(again.sockets.last().messages()[0].secret, secret, 'a second reload still has the secret');

  const elsewhere = fixture(first.storage);
  elsewhere.controller.address = '10.0.0.9:47215';
  assert.equal(elsewhere.controller.resume(), false, 'a seat of another room is not this room\'s');
});

test('a dropped connection is rejoined after 1 s, then every 2 s, for 30 s after the drop', () => {
  const f = fixture();
  seated(f);
  f.sockets.last().drop();
  assert.equal(f.controller.autoRejoin, true);
  const tries = [];
  const before = f.sockets.lines.length;
  for (let ms = 0; ms < 40000; ms += 100) {
    f.clock.advance(100);
    while (f.sockets.lines.length - before > tries.length) {
      tries.push(f.clock.monotonicNow());
      f.sockets.last().refuse();
    }
  }
  const sinceDrop = tries.map((t) => t - tries[0] + 1000);
  assert.equal(sinceDrop[0], 1000);
  assert.ok(sinceDrop.slice(1).every((t, i) => t - sinceDrop[i] === 2000), 'every 2 s');
  assert.equal(sinceDrop.at(-1), 31000, 'the last try is the first one after the budget');
  assert.equal(f.controller.autoRejoin, false);
  assert.equal(f.client.status.value, Status.disconnected);

  // The page wakes up: one more try at once, and the loop starts over.
  f.controller.wake();
  assert.equal(f.sockets.lines.length - before, tries.length + 1);
  f.sockets.last().accept();
  assert.equal(f.sockets.last().messages()[0].secret, secret);
  assert.equal(f.controller.autoRejoin, false);
});

test('rejections end the rejoining; a kick and a closed game forget the seat, another page taking it does not', () => {
  for (const [reason, kicked, seatKept] of [
    [T.kicked, true, false], [T.gameStarted, false, false], [T.playingElsewhere, false, true],
  ]) {
    const f = fixture();
    const line = seated(f);
    line.deliver({ type: 'rejected', reason });
    line.drop();
    f.clock.advance(5000);
    assert.equal(f.sockets.lines.length, 1, `${reason}: no rejoin`);
    assert.equal(f.controller.kicked, kicked, reason);
    assert.equal(f.storage.getItem('zilofa.seat') !== null, seatKept, reason);
  }
});

test('leaving forgets the seat and stops everything', () => {
  const f = fixture();
  seated(f);
  f.controller.leave();
  assert.equal(f.storage.getItem('zilofa.seat'), null);
  assert.equal(f.client.status.value, Status.idle);
  f.clock.advance(10000);
  assert.equal(f.sockets.lines.length, 1);
  assert.equal(JSON.parse(f.storage.getItem('zilofa.profile')).name, 'Sami', 'the name is remembered for next time');
});

test('the buzzer: one press per moment, stamped, and choices only in play or pass', () => {
  const f = fixture();
  const line = seated(f);
  const faceOff = lobbyState(0, {
    matchStarted: true,
    players: [{ id: 'c-1', name: 'Sami', teamId: 'TEAM_2', seat: 1, connected: true, avatar: [0, 0, 0] },
      { id: 'x', name: 'X', teamId: 'TEAM_1', seat: 1, connected: true, avatar: [0, 0, 0] }],
  });
  line.deliver({ type: 'state', state: faceOff });
  assert.equal(f.controller.canBuzz(), true);
  assert.equal(f.controller.buzz(), true);
  assert.equal(f.controller.buzz(), false, 'a second tap in the same moment sends nothing');
  assert.equal(f.controller.pressing(), true);
  assert.equal(line.messagesOf('buzz').length, 1);
  f.controller.choose(true);
  assert.equal(line.messagesOf('choice').length, 0, 'no choice outside play or pass');
  f.clock.advance(3000);
  assert.equal(f.controller.canBuzz(), true, 'the window ran out without an answer');

  line.deliver({ type: 'state', state: { ...faceOff, phase: 'FACE_OFF', buzzState: 'LOCKED_TEAM_1', buzzedPlayerId: 'x' } });
  assert.equal(f.controller.beaten(), true);
  assert.equal(f.controller.canBuzz(), false);
  line.deliver({ type: 'state', state: { ...faceOff, phase: 'PLAY_OR_PASS', faceOffWinner: 'TEAM_2' } });
  f.controller.choose(false);
  assert.deepEqual(line.messagesOf('choice'), [{ type: 'choice', playerId: 'c-1', play: false }]);
});
