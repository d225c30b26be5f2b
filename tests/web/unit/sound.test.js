// Which cues a phone plays for a change of state, and the vibration patterns the browser is given.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cuesFor, vibrationPattern } from '../../../web/sound.js';
import { lobbyState } from './support.js';

const answers = (...revealed) => revealed.map((r, i) => ({ text: r ? `a${i}` : '', points: r ? 10 : 0, revealed: r }));
const round = (extra) => lobbyState(0, { matchStarted: true, phase: 'PLAY', controllingTeam: 'TEAM_1', ...extra });
const withAnswers = (s, ...revealed) => ({ ...s, questions: [{ id: 'q1', text: '', answers: answers(...revealed) }] });

test('cues for a change of state, the first matching row winning', () => {
  const award = (teamId, stolen = false) => ({ teamId, points: 40, stolen });
  const cases = [
    ['no previous state', null, round(), []],
    ['a new award that sweeps the board', withAnswers(round(), true, false), withAnswers(round({ lastAward: award('TEAM_1') }), true, true),
      ['reveal', 'crowdCheer', 'crowdWow']],
    ['a new award with answers still hidden', withAnswers(round(), true, false), withAnswers(round({ lastAward: award('TEAM_1') }), true, false),
      ['reveal']],
    ['a steal that lands', round({ phase: 'STEAL' }), round({ phase: 'ROUND_END', lastAward: award('TEAM_2', true) }),
      ['reveal', 'crowdCheer', 'crowdWow']],
    ['a steal that misses', round({ phase: 'STEAL' }), round({ phase: 'ROUND_END', lastAward: award('TEAM_1') }), ['wrong', 'crowdAww']],
    ['a strike', round({ strikes: 1 }), round({ strikes: 2 }), ['wrong']],
    ['a wrong tick in the steal', round({ phase: 'STEAL' }), round({ phase: 'STEAL', wrongTicks: 1 }), ['wrong', 'crowdAww']],
    ['an answer revealed', withAnswers(round(), false, false), withAnswers(round(), true, false), ['reveal']],
    ['a player joins the lobby', lobbyState(), lobbyState(0, { players: [{ id: 'p' }] }), ['join']],
    ['a player joins mid-match', round(), round({ players: [{ id: 'p' }] }), []],
    ['nothing new', round(), round(), []],
  ];
  for (const [name, previous, next, cues] of cases) assert.deepEqual(cuesFor(previous, next), cues, name);
});

test('vibration patterns start with the pulse and alternate pulse and pause', () => {
  assert.deepEqual(vibrationPattern([0, 28]), [28]);
  assert.deepEqual(vibrationPattern([0, 70, 70, 130]), [70, 70, 130]);
  assert.deepEqual(vibrationPattern([0, 60, 60, 60, 60, 140]), [60, 60, 60, 60, 140]);
});
