// The browser player client: it boots the session for the host that served the page and draws the
// screen that the session's state calls for. The screens hold no game rule; they read the state and the
// controller's derived values and forward taps.
import { BrowserSocket, PlayerClient, Status } from './client.js';
import { PlayerController } from './controller.js';
import {
  boardClock, currentQuestion, isArmed, leadingTeam, markFor, otherTeam, player, playersOf, podiumPlayer, starOf,
  statsOf, whoseTurn,
} from './game.js';
import { Sounds, cuesFor } from './sound.js';
import { FrameLag, browserNextFrame, browserScheduler } from './timing.js';
import { T } from './texts.js';
import { arDigits, avatarImg, avatarUrl, h, tr } from './dom.js';
import { SOUND_GATE } from './own_texts.js';

const COLORS = 16;
const EXPRESSIONS = 31;
const OUTFITS = 34;
const MAX_NAME = 14;

const root = document.getElementById('app');
const banner = document.getElementById('banner');
const overlay = document.getElementById('overlay');

const frames = new FrameLag(() => browserScheduler.monotonicNow(), browserNextFrame);
const client = new PlayerClient(browserScheduler, frames, () => new BrowserSocket());
let storage;
try { storage = window.localStorage; storage.getItem('x'); } catch { storage = memoryStorage(); }
const controller = new PlayerController({ scheduler: browserScheduler, client, storage, address: location.host });
const sounds = new Sounds();

// The page's own view state.
const view = {
  joining: !controller.storedSeat(), // the join screen is up
  tab: 'expression',
  avatar: controller.avatar ?? randomAvatar(),
  name: controller.name ?? '',
  leaveAsked: false, // the player opened the leave dialog
  dismissedRejection: null,
  choiceMadeFor: null, // the play-or-pass moment already answered
  playOrPassSince: 0, // when the phase became play or pass (the board shows first)
  lastPhase: null,
  pressedAt: null,
  flashUntil: 0,
};

function memoryStorage() {
  const map = new Map();
  return { getItem: (k) => map.get(k) ?? null, setItem: (k, v) => map.set(k, String(v)), removeItem: (k) => map.delete(k) };
}

function randomAvatar() {
  const r = (n) => Math.floor(Math.random() * n);
  return [r(COLORS), r(EXPRESSIONS), Math.random() < 0.2 ? 0 : r(OUTFITS)];
}

// ---- rendering: one screen at a time, rebuilt only when what it shows changes ----

let mounted = { key: null };
function mount(key, build) {
  if (mounted.key === key) return;
  mounted = { key };
  root.replaceChildren(build());
}

let renderQueued = false;
function render() {
  if (renderQueued) return;
  renderQueued = true;
  requestAnimationFrame(() => {
    renderQueued = false;
    draw();
  });
}

function draw() {
  const status = controller.status;
  document.body.dataset.status = status;
  drawBanner();
  drawOverlay();
  const rejection = controller.rejection;
  if (controller.kicked) return mount(`kicked`, () => rejectedScreen(T.kicked, false));
  if (rejection && rejection !== view.dismissedRejection)
    return mount(`rejected:${rejection}`, () => rejectedScreen(rejection, rejection === T.playingElsewhere));
  if (view.joining || (status === Status.idle && !controller.state)) return mount('join', joinScreen);
  const state = controller.state;
  if (!state) return mount(`waiting:${status}`, () => waitingScreen(statusLine(status)));
  if (state.bigScreen && state.matchStarted) return drawBigScreen(state);
  if (state.gameOver) return mount(`final:${JSON.stringify(state.teams)}`, () => finalScreen(state));
  if (!state.matchStarted) return mount(`lobby:${lobbyKey(state)}`, () => lobbyScreen(state));
  return drawGame(state);
}

// ---- the top banner: sound step and connection ----

function drawBanner() {
  const status = controller.status;
  const lost = controller.state && status !== Status.connected && !controller.rejection && !controller.kicked;
  const items = [];
  if (lost) items.push(h('div.pill.pill-alarm', { id: 'connection-lost', role: 'status' }, statusLine(Status.disconnected)));
  if (!sounds.unlocked && !view.joining)
    items.push(h('button.pill.pill-sound', { id: 'sound-gate', type: 'button', onclick: () => sounds.unlock() }, SOUND_GATE));
  const key = items.map((i) => i.id).join();
  if (banner.dataset.key === key) return;
  banner.dataset.key = key;
  banner.replaceChildren(...items);
}

function statusLine(status) {
  if (status === Status.idle) return T.statusIdle;
  if (status === Status.connecting) return T.statusConnecting;
  if (status === Status.disconnected) return T.statusDisconnected;
  return T.waitingHost;
}

// ---- dialogs ----

function drawOverlay() {
  const dropped = controller.state && controller.status === Status.disconnected && !controller.autoRejoin
    && !controller.rejection && !controller.kicked && !view.joining;
  const open = dropped || view.leaveAsked;
  const key = open ? (dropped ? 'drop' : 'leave') : '';
  if (overlay.dataset.key === key) return;
  overlay.dataset.key = key;
  if (!open) return overlay.replaceChildren();
  overlay.replaceChildren(h('div.veil', { onclick: () => { view.leaveAsked = false; render(); } }),
    h('div.dialog', { role: 'dialog', id: 'leave-dialog' },
      h('h2', {}, dropped ? T.dropTitle : T.leaveTitle),
      h('p', {}, T.leaveBody),
      h('div.dialog-buttons',
        h('button.btn.btn-secondary', { id: 'leave-cancel', type: 'button', onclick: () => { view.leaveAsked = false; controller.stay(); render(); } }, T.leaveCancel),
        h('button.btn.btn-danger', { id: 'leave-confirm', type: 'button', onclick: () => leaveGame() }, T.leaveConfirm))));
}

function leaveGame() {
  view.leaveAsked = false;
  controller.leave();
  view.joining = true;
  render();
}

// ---- join ----

function joinScreen() {
  const preview = avatarImg(view.avatar, { tile: false, className: 'avatar-preview' });
  const input = h('input.name-field', {
    id: 'name', type: 'text', maxlength: MAX_NAME, placeholder: T.nameHint, autocomplete: 'nickname', enterkeyhint: 'done',
    value: view.name, dir: 'auto',
  });
  const go = h('button.btn.btn-primary.btn-large.full', { id: 'go', type: 'button' }, T.go);
  const options = h('div.options', { id: 'options' });
  const tabs = h('div.tabs', { role: 'tablist' });
  const refreshGo = () => go.classList.toggle('disabled', view.name.trim() === '');
  const showAvatar = () => {
    preview.src = avatarUrl(view.avatar, false);
    preview.classList.remove('pop');
    void preview.offsetWidth; // restart the pop-in
    preview.classList.add('pop');
  };
  const buildOptions = () => {
    const index = { color: 0, expression: 1, outfit: 2 }[view.tab];
    const count = { color: COLORS, expression: EXPRESSIONS, outfit: OUTFITS }[view.tab];
    options.replaceChildren(...Array.from({ length: count }, (_, i) => {
      const a = [...view.avatar];
      a[index] = i;
      return h('button.option', {
        id: `option-${view.tab}-${i}`, type: 'button', class: view.avatar[index] === i ? 'selected' : null,
        onclick: () => { view.avatar = a; showAvatar(); buildOptions(); },
      }, avatarImg(a, { lazy: true }));
    }));
    options.scrollLeft = 0;
    tabs.replaceChildren(...[['color', T.tabColor], ['expression', T.tabExpression], ['outfit', T.tabOutfit]].map(([tab, label]) =>
      h('button.tab', { id: `tab-${tab}`, type: 'button', role: 'tab', 'aria-selected': String(view.tab === tab),
        onclick: () => { view.tab = tab; buildOptions(); } }, label)));
  };
  input.addEventListener('input', () => {
    // Leading spaces go as they are typed; the caret keeps its distance from the end.
    const fromEnd = input.value.length - (input.selectionEnd ?? input.value.length);
    const stripped = input.value.replace(/^\s+/, '');
    if (stripped !== input.value) {
      input.value = stripped;
      const at = Math.max(0, stripped.length - fromEnd);
      input.setSelectionRange(at, at);
    }
    view.name = input.value;
    refreshGo();
  });
  input.addEventListener('keydown', (e) => { if (e.key === 'Enter') input.blur(); });
  go.addEventListener('click', () => {
    const name = view.name.trim();
    if (!name) return input.focus();
    sounds.unlock();
    view.joining = false;
    view.dismissedRejection = null;
    controller.join(name, view.avatar);
    render();
  });
  buildOptions();
  refreshGo();
  requestAnimationFrame(() => performance.mark('join-usable'));
  return h('section.screen.join', {},
    h('header.header', {}, h('h1.title', {}, T.joinTitle)),
    h('div.join-card.card.card-cream', {},
      h('div.preview-frame', {}, preview),
      h('button.btn.btn-accent.btn-small', { id: 'shuffle', type: 'button', onclick: () => { view.avatar = randomAvatar(); showAvatar(); buildOptions(); } }, T.shuffle),
      input),
    h('div.join-options', {}, tabs, options),
    h('footer.action-bar', {}, go));
}

// ---- waiting, rejected ----

function waitingScreen(text) {
  return h('section.screen.waiting', {}, h('div.spinner'), h('p.waiting-text', { id: 'waiting-text' }, text));
}

function rejectedScreen(reason, canTakeBack) {
  return h('section.screen.rejected', {},
    h('div.card.card-pink.rejected-card', { id: 'rejected' }, h('p.rejected-text', { id: 'rejected-text' }, reason)),
    canTakeBack && h('button.btn.btn-primary.full', { id: 'take-back', type: 'button', onclick: () => { view.dismissedRejection = reason; controller.stay(); render(); } }, T.leaveCancel),
    h('button.btn.btn-secondary.full', { id: 'start-over', type: 'button', onclick: () => {
      view.dismissedRejection = reason;
      controller.leave();
      controller.kicked = false;
      view.joining = true;
      render();
    } }, T.leaveConfirm));
}

// ---- lobby ----

function lobbyKey(s) {
  return JSON.stringify([controller.playerId, controller.teamId, s.players, s.teams]);
}

function lobbyScreen(s) {
  const me = controller.playerId;
  const mine = player(s, me)?.teamId ?? controller.teamId;
  const panel = (team) => {
    const players = [...playersOf(s, team)].sort((a, b) => a.seat - b.seat);
    const isMine = team === mine;
    const join = () => { if (!isMine) { sounds.play('teamSwitch'); controller.changeTeam(team); } };
    return h(`div.team-panel.${team === 'TEAM_1' ? 'team1' : 'team2'}`, { id: `team-${team === 'TEAM_1' ? 'team1' : 'team2'}`, onclick: isMine ? null : join },
      h('div.team-head', {},
        h('span.team-name', {}, s.teams?.[team]?.name ?? ''),
        h('span.team-count', {}, arDigits(players.length)),
        isMine ? h('span.badge', { id: 'team-mine' }, T.myTeam) : h('button.btn.btn-small.btn-cream', { id: `join-${team}`, type: 'button' }, T.joinTeam)),
      players.length === 0
        ? h('div.team-empty', {}, T.emptyTeam)
        : h('div.tags', {}, players.map((p) => h(`div.tag${p.id === me ? '.tag-me' : ''}${p.connected === false ? '.tag-away' : ''}`, { id: `slot-${p.id}` },
          h('span.tag-avatar', {}, avatarImg(p.avatar)),
          h('span.tag-name', {}, p.name),
          h('span.tag-seat', {}, `#${arDigits(p.seat)}`),
          p.id === me && h('span.tag-me-label', {}, T.me)))));
  };
  const counts = ['TEAM_1', 'TEAM_2'].map((t) => playersOf(s, t).filter((p) => p.connected !== false).length);
  let message = null;
  if (counts[0] === 0 || counts[1] === 0) message = h('p.footer-message.warn', {}, T.needPlayers);
  else if (Math.abs(counts[0] - counts[1]) >= 2) message = h('p.footer-message.gold', {}, T.unbalanced);
  return h('section.screen.lobby', {},
    h('header.header.header-tagged', {},
      h('button.back', { id: 'back', type: 'button', 'aria-label': '', onclick: () => { view.leaveAsked = true; render(); } }, '→'),
      h('h1.tag-title', {}, T.lobbyTitle)),
    h('div.panels', {}, panel('TEAM_1'), panel('TEAM_2')),
    h('footer.action-bar.lobby-footer', {}, message, h('div.waiting-strip', { id: 'lobby-waiting' }, h('span.dot'), T.waitingStart)));
}

// ---- the game ----

function myTurnKey(s) {
  return `${s.currentQuestionIndex}|${s.phase}`;
}

function drawGame(s) {
  const me = controller.playerId;
  const connected = controller.status === Status.connected;
  const mark = markFor(s, me);
  noteStrikes(s);
  if (s.phase !== view.lastPhase) {
    if (s.phase === 'PLAY_OR_PASS') {
      view.playOrPassSince = performance.now();
      // The board shows first for half a second; then the chooser comes.
      setTimeout(render, 520);
    }
    view.lastPhase = s.phase;
  }
  const armed = s.phase === 'PLAY_OR_PASS' && connected && isArmed(s, me);
  if (armed && performance.now() - view.playOrPassSince >= 500)
    return mount(`choose:${s.currentQuestionIndex}`, () => chooseScreen(s));
  if (connected && mark === 'armed' && s.phase === 'FACE_OFF') {
    mount(`buzzer:${myTurnKey(s)}`, () => buzzerScreen());
    return updateBuzzer();
  }
  if (s.phase === 'ROUND_END' || s.phase === 'SCOREBOARD') return mount(`round:${boardKey(s)}`, () => roundScreen(s));
  mount(`board:${boardKey(s)}`, () => boardScreen(s));
}

function drawBigScreen(s) {
  const me = controller.playerId;
  const connected = controller.status === Status.connected;
  const myTurn = connected && !s.gameOver && isArmed(s, me);
  sounds.muted = true;
  if (myTurn && s.phase === 'PLAY_OR_PASS') return mount(`choose:${s.currentQuestionIndex}`, () => chooseScreen(s));
  if (myTurn && markFor(s, me) !== 'buzzed') {
    mount(`buzzer:${myTurnKey(s)}`, () => buzzerScreen());
    return updateBuzzer();
  }
  const mark = markFor(s, me);
  const line = s.gameOver ? T.tvResult : mark === 'buzzed' ? T.tvBuzzed : T.tvWatch;
  const p = player(s, me);
  mount(`tv:${line}:${p?.name}`, () => h('section.screen.tv-wait', {},
    h(`div.tv-card.${p?.teamId === 'TEAM_2' ? 'team2' : 'team1'}`, {}, avatarImg(p?.avatar), h('p.tv-name', {}, p?.name ?? ''), h('p.tv-line', { id: 'tv-line' }, line))));
}

function boardKey(s) {
  return JSON.stringify([s, controller.status, controller.playerId, controller.pressing(), controller.canBuzz()]);
}

function noteStrikes(s) {
  const prev = view.flashFrom;
  view.flashFrom = { strikes: s.strikes ?? 0, wrongTicks: s.wrongTicks ?? 0, q: s.currentQuestionIndex };
  if (!prev || prev.q !== s.currentQuestionIndex) return;
  if (view.flashFrom.strikes > prev.strikes || view.flashFrom.wrongTicks > prev.wrongTicks) strikeFlash();
}

function strikeFlash() {
  const flash = h('div.strike-flash', { id: 'strike-flash' }, h('div.strike-card', {}, '✕'), h('div.strike-word', {}, T.wrong));
  document.body.append(flash);
  setTimeout(() => flash.remove(), 1200);
}

function teamScores(s) {
  return h('div.scores', {}, ['TEAM_1', 'TEAM_2'].map((t) => h(`div.score.${t === 'TEAM_1' ? 'team1' : 'team2'}`, { id: `score-${t}` },
    h('span.score-name', {}, s.teams?.[t]?.name ?? ''), h('span.score-value', {}, arDigits(s.teams?.[t]?.score ?? 0)))));
}

function boardScreen(s) {
  const me = controller.playerId;
  const connected = controller.status === Status.connected;
  const q = currentQuestion(s);
  const answers = q?.answers ?? [];
  const rows = Math.max(8, answers.length);
  const [seconds, total] = boardClock(s);
  const strikesAllowed = s.strikesToSteal ?? 3;
  const answering = connected && !s.gameOver && ['PLAY', 'STEAL', 'FACE_OFF_SECOND'].includes(s.phase);
  const myTurn = answering && isArmed(s, me);
  const held = myTurn && (controller.pressing() || markFor(s, me) === 'buzzed' || s.clockPaused);
  const canPress = myTurn && controller.canBuzz() && !held;
  const turn = whoseTurn(s);
  const pie = total > 0 ? Math.max(0, Math.min(1, seconds / total)) : 0;
  const timerColor = seconds > 10 ? 'green' : seconds > 5 ? 'yellow' : 'pink';

  const slots = [];
  for (let i = 0; i < rows; i++) {
    const a = answers[i];
    if (!a) { slots.push(h('div.slot.slot-empty')); continue; }
    slots.push(a.revealed
      ? h('div.slot.slot-revealed', { id: `answer-${i}` }, h('span.slot-number', {}, arDigits(i + 1)), h('span.slot-text', {}, a.text), h('span.slot-points', {}, arDigits(a.points)))
      : h('div.slot.slot-hidden', { id: `answer-${i}` }, h('span.slot-number', {}, arDigits(i + 1))));
  }
  const idle = () => {
    if (!connected) return statusLine(controller.status);
    if (s.phase === 'FACE_OFF') {
      const one = podiumPlayer(s, 'TEAM_1');
      const two = podiumPlayer(s, 'TEAM_2');
      return one && two ? tr(T.versus, one.name, two.name) : T.faceOffOpen;
    }
    if (s.phase === 'PLAY_OR_PASS') return T.choosing;
    if (s.phase === 'ROUND_END') return T.roundOver;
    return T.waitingHost;
  };
  const turnCard = turn
    ? h(`div.turn-card.${turn.id === me ? 'me' : turn.teamId === 'TEAM_2' ? 'team2' : 'team1'}`, { id: 'turn' },
      avatarImg(turn.avatar), turn.id === me ? h('span.your-turn', { id: 'your-turn' }, T.yourTurn) : h('span.turn-name', {}, turn.name))
    : h(`div.turn-card.idle.${controller.teamId === 'TEAM_2' ? 'team2' : 'team1'}`, { id: 'turn' }, h('span.turn-idle', {}, idle()));
  const answerButton = answering && h('button.answer-button', {
    id: 'answer', type: 'button', class: held ? 'held' : canPress ? null : 'dim',
    onpointerdown: canPress ? (e) => { e.preventDefault(); pressAnswer(); } : null,
  }, held ? T.answering : T.answer);

  return h('section.screen.board', {},
    teamScores(s),
    h('div.top-bar', {},
      h(`div.timer.${timerColor}`, { id: 'timer', style: { '--pie': `${pie * 360}deg` } }, h('span', {}, arDigits(Math.max(0, seconds)))),
      h('div.multiplier', {}, `×${arDigits(s.multipliers?.[Math.min(s.currentQuestionIndex ?? 0, (s.multipliers?.length ?? 1) - 1)] ?? 1)}`),
      h('div.strikes', { id: 'strikes' }, Array.from({ length: strikesAllowed }, (_, i) =>
        h(`span.strike${i < (s.strikes ?? 0) ? '.on' : ''}`, { id: `strike-${i}` }, i < (s.strikes ?? 0) ? '✕' : '')))),
    h('div.pot', {}, arDigits(s.pot ?? 0)),
    h('div.slots', { id: 'slots', style: { '--rows': Math.ceil(rows / 2) } }, slots),
    h('footer.bottom-strip', {}, answerButton, turnCard));
}

function roundScreen(s) {
  const award = s.lastAward;
  const winner = award ? s.teams?.[award.teamId]?.name ?? '' : null;
  return h('section.screen.round', {},
    teamScores(s),
    h('div.round-card.card', { id: 'round-result' },
      h('p.round-label', {}, T.roundOver),
      winner !== null && h('p.round-winner', {}, tr(T.roundWon, winner)),
      award && h(`p.round-points.${award.teamId === 'TEAM_2' ? 'team2' : 'team1'}`, {}, `+${arDigits(award.points)}`)),
    boardAnswers(s));
}

function boardAnswers(s) {
  const answers = currentQuestion(s)?.answers ?? [];
  return h('div.slots.slots-compact', {}, answers.map((a, i) => a.revealed
    ? h('div.slot.slot-revealed', {}, h('span.slot-number', {}, arDigits(i + 1)), h('span.slot-text', {}, a.text), h('span.slot-points', {}, arDigits(a.points)))
    : h('div.slot.slot-hidden', {}, h('span.slot-number', {}, arDigits(i + 1)))));
}

function correctLabel(n) {
  if (n === 1) return T.correct1;
  if (n === 2) return T.correct2;
  if (n >= 3 && n <= 10) return tr(T.correctFew, n);
  return tr(T.correctMany, n);
}

function finalScreen(s) {
  const leader = leadingTeam(s);
  const stars = ['TEAM_1', 'TEAM_2'].map((t) => [t, starOf(s, t)]).filter(([, p]) => p);
  return h('section.screen.final', { id: 'final-result' },
    h('p.final-label', {}, T.gameOverLabel),
    h('h1.final-title', {}, T.finalTitle),
    h('p.final-winner', { id: 'final-winner' }, leader ? tr(T.champion, s.teams?.[leader]?.name ?? '') : T.tie),
    teamScores(s),
    h('div.stars', {}, stars.map(([t, p]) => h(`div.star-row.${t === 'TEAM_1' ? 'team1' : 'team2'}`, {},
      avatarImg(p.avatar),
      h('div.star-text', {},
        h('span.star-title', {}, t === leader ? T.star : tr(T.teamStar, s.teams?.[t]?.name ?? '')),
        h('span.star-name', {}, p.name),
        h('span.star-count', {}, correctLabel(statsOf(s, p.id).correct)))))));
}

// ---- buzzer ----

function buzzerScreen() {
  view.pressedAt = null;
  const button = h('button.buzzer', { id: 'buzzer', type: 'button' }, h('span.buzzer-word', {}, T.press));
  button.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    pressBuzzer();
  });
  return h('section.screen.buzzer-screen', {}, h('div.rings', {}, h('span.ring'), h('span.ring.late')), button);
}

// The face-off buzzer: the press shows at once, and the host hears of it stamped with its moment on
// the host's clock. A second press does nothing.
function pressBuzzer() {
  if (controller.beaten() || view.pressedAt !== null || !controller.canBuzz()) return;
  view.pressedAt = performance.now();
  const button = document.getElementById('buzzer');
  if (button) {
    button.classList.add('pressed');
    button.dataset.state = 'pressed';
    button.firstChild.textContent = T.pressed;
  }
  sounds.play('buzz', { own: true });
  controller.buzz();
  render();
}

// The board's answer button, when it is this player's turn.
function pressAnswer() {
  sounds.play('buzz', { own: true });
  controller.buzz();
  render();
}

function updateBuzzer() {
  const button = document.getElementById('buzzer');
  if (!button) return;
  const first = controller.first();
  const beaten = controller.beaten();
  if (first && view.pressedAt === null) view.pressedAt = performance.now();
  const pressed = (view.pressedAt !== null || first) && !beaten;
  const disabled = beaten || (!pressed && !controller.canBuzz());
  const state = first ? 'first' : pressed ? 'pressed' : disabled ? 'disabled' : 'ready';
  button.dataset.state = state;
  button.classList.toggle('pressed', pressed);
  button.firstChild.textContent = beaten ? T.beaten : first ? T.first : pressed ? T.pressed : T.press;
}

// ---- play or pass ----

function chooseScreen(s) {
  let chosen = false;
  const [seconds, total] = [s.choiceSecondsLeft ?? 0, Math.max(1, s.choiceLimitSeconds ?? 5)];
  const choose = (play) => (e) => {
    e.preventDefault();
    if (chosen) return;
    chosen = true;
    controller.choose(play);
    screen.classList.add('chosen', play ? 'chose-play' : 'chose-pass');
    setTimeout(() => sounds.play('whoosh'), 200);
  };
  sounds.play('whoosh');
  setTimeout(() => sounds.play('middleBlock'), 580);
  const screen = h('section.screen.choose', {},
    h('button.half.half-play', { id: 'choose-play', type: 'button', onpointerdown: choose(true) }, h('span.half-word', {}, T.play)),
    h('div.or-star', {}, T.or),
    h('div.choice-timer', { style: { '--left': `${seconds}s`, '--progress': String(Math.min(1, seconds / total)) } }),
    h('button.half.half-pass', { id: 'choose-pass', type: 'button', onpointerdown: choose(false) }, h('span.half-word', {}, T.pass)));
  return screen;
}

// ---- wiring ----

let previous = null;
controller.listen(() => {
  const state = controller.state;
  if (state !== previous) {
    if (previous && state && !state.bigScreen) {
      sounds.muted = false;
      sounds.playAll(cuesFor(previous, state));
    }
    previous = state;
  }
  render();
});

let wasConnected = false;
let wasKicked = false;
controller.listen(() => {
  const connected = controller.status === Status.connected;
  if (connected && !wasConnected && !controller.catchUps) sounds.play('join');
  wasConnected = connected;
  if (controller.kicked && !wasKicked) sounds.play('kicked');
  wasKicked = controller.kicked;
  keepAwake();
});

// The screen stays on while the player is in a game (where the browser offers it).
let wakeLock = null;
async function keepAwake() {
  const wanted = controller.status === Status.connected && document.visibilityState === 'visible';
  if (!wanted || wakeLock || !('wakeLock' in navigator)) return;
  try {
    wakeLock = await navigator.wakeLock.request('screen');
    document.body.dataset.wakeLock = 'on';
    wakeLock.addEventListener('release', () => { wakeLock = null; document.body.dataset.wakeLock = 'off'; });
  } catch { /* refused: the screen may sleep */ }
}

// A phone that wakes up or finds its network again mends the connection at once.
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'visible') { controller.wake(); keepAwake(); }
});
window.addEventListener('online', () => controller.wake());
window.addEventListener('pageshow', (e) => { if (e.persisted) controller.wake(); });
// The first touch anywhere is the sound step's tap too.
document.addEventListener('pointerdown', () => { if (!sounds.unlocked) sounds.unlock(); }, { once: false, passive: true });
sounds.onChange(render);

// Phones lay the page out at their own width; larger screens lay it out at a short side of about 460
// and stretch it, so a tablet shows the same screens bigger rather than lost in space.
const viewportMeta = document.querySelector('meta[name="viewport"]');
function fitToScreen() {
  const shortest = Math.min(screen.width, screen.height);
  const scale = Math.min(Math.max(shortest / 460, 1), 2.4);
  const content = scale > 1
    ? `width=${Math.round(screen.width / scale)}, viewport-fit=cover`
    : 'width=device-width, initial-scale=1, viewport-fit=cover';
  if (viewportMeta && viewportMeta.content !== content) viewportMeta.content = content;
}
fitToScreen();
window.addEventListener('resize', fitToScreen);

if (!view.joining) controller.resume();
render();
// For the tests and the curious: the session as the page sees it.
window.zilofa = { controller, client, sounds, get ready() { return document.body.dataset.ready === '1'; } };
document.body.dataset.ready = '1';
