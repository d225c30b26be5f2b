// What the screens derive from a game state (the JSON form the host sends), and the press gate that
// decides whether the buzzer may be pressed now. These follow the rules the phone app uses.

export const currentQuestion = (s) => s?.questions?.[s.currentQuestionIndex ?? 0] ?? null;
export const playersOf = (s, team) => (s?.players ?? []).filter((p) => p.teamId === team);
export const player = (s, id) => (s?.players ?? []).find((p) => p.id === id) ?? null;
export const statsOf = (s, id) => ({ points: 0, correct: 0, wrong: 0, ...(s?.stats?.[id] ?? {}) });
export const otherTeam = (team) => (team === 'TEAM_1' ? 'TEAM_2' : 'TEAM_1');

export function multiplier(s) {
  const list = s?.multipliers ?? [1];
  if (list.length === 0) return 1;
  return list[Math.min(s.currentQuestionIndex ?? 0, list.length - 1)];
}

// The player who stands at the podium for a team in this face-off: the one in the face-off seat, or
// the next connected one after it.
export function podiumPlayer(s, team) {
  const members = playersOf(s, team);
  const n = members.length;
  if (n === 0) return null;
  const seat = s.faceOffSeat ?? 1;
  let nominal = (((seat - 1) % n) + n) % n;
  members.forEach((p, i) => { if (p.seat === seat) nominal = i; });
  for (let step = 0; step < n; step++) {
    const candidate = members[(nominal + step) % n];
    if (candidate.connected !== false) return candidate;
  }
  return members[nominal];
}

export function armedPlayerIds(s) {
  if (!s) return [];
  const ids = [];
  const podium = (team) => {
    if (!team) return;
    const p = podiumPlayer(s, team);
    if (p) ids.push(p.id);
  };
  switch (s.phase) {
    case 'FACE_OFF':
      if (s.buzzState === 'OPEN') { podium('TEAM_1'); podium('TEAM_2'); }
      break;
    case 'FACE_OFF_SECOND': podium(s.faceOffTeam); break;
    case 'PLAY_OR_PASS': podium(s.faceOffWinner); break;
    case 'PLAY':
    case 'STEAL':
      if (s.turnPlayerId) ids.push(s.turnPlayerId);
      break;
  }
  return ids;
}

export const isArmed = (s, id) => armedPlayerIds(s).includes(id);

export function markFor(s, id) {
  if (!s || !id) return 'idle';
  if (id === s.buzzedPlayerId) return 'buzzed';
  if ((s.wrongPlayers ?? []).includes(id)) return 'wrong';
  if ((s.correctPlayers ?? []).includes(id)) return 'correct';
  if (isArmed(s, id)) return 'armed';
  return 'idle';
}

// One moment of play: any change of round, question, phase or turn is a new one.
export function playMoment(s) {
  const q = currentQuestion(s);
  return `${s.currentQuestionIndex ?? 0}|${q ? q.id : 'null'}|${s.phase}|${s.answerTurn ?? 0}`;
}

// The player on turn: the one answering, else the one who buzzed; in the second face-off answer the
// podium player of the team that answers it.
export function whoseTurn(s) {
  if (!s) return null;
  const byId = player(s, s.turnPlayerId) ?? player(s, s.buzzedPlayerId);
  if (byId) return byId;
  if (s.phase === 'FACE_OFF_SECOND' && s.faceOffTeam) return podiumPlayer(s, s.faceOffTeam);
  return null;
}

// (seconds left, out of how many) for the board's timer.
export function boardClock(s) {
  if ((s.choiceSecondsLeft ?? 0) > (s.answerSecondsLeft ?? 0))
    return [s.choiceSecondsLeft, s.choiceLimitSeconds ?? 5];
  const faceOff = s.phase === 'FACE_OFF' || s.phase === 'FACE_OFF_SECOND';
  return [s.answerSecondsLeft ?? 0, faceOff ? 10 : (s.answerLimitSeconds ?? 10)];
}

const greaterKey = (a, b) => {
  const i = a.findIndex((v, k) => v !== b[k]);
  return i >= 0 && a[i] > b[i];
};

// The team's best answerer: most correct answers, then points, then fewest wrong, then lowest seat.
export function starOf(s, team) {
  let best = null;
  let bestKey = null;
  for (const p of playersOf(s, team)) {
    const st = statsOf(s, p.id);
    if (st.correct < 1) continue;
    const key = [st.correct, st.points, -st.wrong, -p.seat];
    if (!best || greaterKey(key, bestKey)) { best = p; bestKey = key; }
  }
  return best;
}

export function leadingTeam(s) {
  const one = s?.teams?.TEAM_1?.score ?? 0;
  const two = s?.teams?.TEAM_2?.score ?? 0;
  if (one === two) return null;
  return one > two ? 'TEAM_1' : 'TEAM_2';
}

// Decides whether the buzzer may be pressed now. A press must be valid both in the live state (the
// latest snapshot) and in the shown one, and a press already sent is not repeated while the host has
// not answered it: it is remembered for a short window, keyed by the moment of play it was made in.
export class PressGate {
  static pendingWindow = 3000;
  constructor(clock) {
    this.clock = clock;
    this.pendingPress = null;
  }
  pressed(state) {
    this.pendingPress = { moment: playMoment(state), at: this.clock() };
  }
  pending(state) {
    const p = this.pendingPress;
    if (p && p.moment === playMoment(state) && this.clock() - p.at < PressGate.pendingWindow) return true;
    this.pendingPress = null;
    return false;
  }
  canPress(connected, live, playerId, shown) {
    if (!connected || !shown || !playerId) return false;
    live ??= shown;
    if (!isArmed(shown, playerId) || !isArmed(live, playerId)) return false;
    if (PressGate.answering(live, playerId) || PressGate.answering(shown, playerId)) return false;
    return !this.pending(live);
  }
  static answering(s, id) {
    if (!s || !id || s.buzzedPlayerId !== id) return false;
    return !!s.clockPaused || s.phase === 'FACE_OFF';
  }
  static first(s, id) {
    return !!s && !!id && s.phase === 'FACE_OFF' && s.buzzedPlayerId === id;
  }
  static beaten(s, id) {
    return !!s && !!id && s.phase === 'FACE_OFF' && !!s.buzzedPlayerId && s.buzzedPlayerId !== id;
  }
}
