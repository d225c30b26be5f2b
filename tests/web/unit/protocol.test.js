// The wire messages as the browser writes and reads them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buzzMessage, decodeHostMessage, encodeClientMessage, joinMessage, stampedWithHostTime,
} from '../../../web/protocol.js';

test('client messages are written with their keys in order and optional keys only when set', () => {
  const cases = [
    ['a join without team or player', joinMessage({ playerName: 'Sami' }),
      '{"type":"join","playerName":"Sami","teamId":null,"playerId":null,"avatar":[0,0,0],"role":"player"}'],
    ['a rejoin with room and secret', joinMessage({ playerName: 'Sami', teamId: 'TEAM_2', playerId: 'p', avatar: [1, 2, 3], room: 'r', secret: 'f'.repeat(32) }),
      `{"type":"join","playerName":"Sami","teamId":"TEAM_2","playerId":"p","avatar":[1,2,3],"role":"player","room":"r","secret":"${'f'.repeat(32)}"}`],
    ['a buzz without host time', buzzMessage('p', 1000), '{"type":"buzz","playerId":"p","atMillis":1000}'],
    ['a buzz stamped with offset 250', stampedWithHostTime(buzzMessage('p', 1000), 250),
      '{"type":"buzz","playerId":"p","atMillis":1000,"hostAt":1250}'],
    ['a buzz that keeps its own host time', stampedWithHostTime(buzzMessage('p', 1000, 7), 250),
      '{"type":"buzz","playerId":"p","atMillis":1000,"hostAt":7}'],
    ['a buzz without a known offset', stampedWithHostTime(buzzMessage('p', 1000), null), '{"type":"buzz","playerId":"p","atMillis":1000}'],
  ];
  for (const [name, message, text] of cases) assert.equal(encodeClientMessage(message), text, name);
});

test('host messages decode, and anything wrong fails with the decoder\'s messages', () => {
  assert.deepEqual(decodeHostMessage('{"type":"state","state":{"questions":[],"teams":{}}}'),
    { type: 'state', state: { questions: [], teams: {} }, at: null, s: null });
  assert.deepEqual(decodeHostMessage('{"type":"assigned","playerId":"p","teamId":"TEAM_1","secret":"00ff"}'),
    { type: 'assigned', playerId: 'p', teamId: 'TEAM_1', room: null, secret: '00ff' });
  assert.deepEqual(decodeHostMessage('{"type":"clock","answerSecondsLeft":3,"choiceSecondsLeft":0,"at":5,"s":1}'),
    { type: 'clock', answerSecondsLeft: 3, choiceSecondsLeft: 0, at: 5, s: 1 });
  const failures = [
    ['{"type":"banana"}', /^Unknown HostMessage type: banana$/],
    ['{"type":"pong","t":"x","h":1}', /^Failed to decode: /],
    ['{"type":"pong","t":1.5,"h":1}', /^Failed to decode: /],
    ['[1,2]', /^Failed to decode: /],
    ['not json', /^Failed to decode: /],
    ['{"type":"state","state":{"teams":7}}', /^Failed to decode: /],
    ['{"type":"state","state":{"questions":[],"teams":{"TEAM_9":{}}}}', /^Failed to decode: /],
    ['{"type":"assigned","playerId":"p","teamId":"TEAM_1","secret":5}', /^Failed to decode: /],
  ];
  for (const [text, message] of failures) assert.throws(() => decodeHostMessage(text), { name: "FormatError", message }, text);
});
