// The game's cues through Web Audio, from the same sound files as the phone app, and their vibrations.
// Browsers keep audio silent until the page is touched: unlock() runs inside the first tap.

const VARIANTS = { crowdCheer: 2, crowdAww: 2, whoosh: 2, characterPop: 5 };
// (wait, pulse) pairs, as the phone app's haptics read them.
const VIBRATION = {
  reveal: [0, 28], wrong: [0, 70, 70, 130], buzz: [0, 18], middleBlock: [0, 90], stars: [0, 40],
  finalScore: [0, 60, 60, 60, 60, 140], kicked: [0, 100], teamSwitch: [0, 20],
};

const soundUrl = (cue, variant) =>
  new URL(`sounds/sfx_${cue}${VARIANTS[cue] ? `_${variant + 1}` : ''}.mp3`, import.meta.url).href;

// The pattern for navigator.vibrate: it starts with a pulse, so a leading wait is dropped (it is 0 in
// every pattern we have) and the rest alternates pulse, pause.
export function vibrationPattern(pairs) {
  const out = [];
  for (let i = 0; i < pairs.length; i += 2) {
    if (i > 0) out.push(pairs[i]);
    out.push(pairs[i + 1]);
  }
  return out;
}

export class Sounds {
  constructor() {
    this.context = null;
    this.buffers = new Map(); // url → Promise<AudioBuffer|null>
    this.lastPick = {};
    this.muted = false;
    this.listeners = new Set();
  }
  get unlocked() { return this.context?.state === 'running'; }
  onChange(listener) { this.listeners.add(listener); }

  // Must run inside a tap: creates or resumes the audio context, then loads the cues.
  unlock() {
    try {
      const Context = window.AudioContext ?? window.webkitAudioContext;
      if (!Context) return;
      this.context ??= new Context();
      // A silent sound started inside the gesture is what some browsers wait for.
      const silence = this.context.createBuffer(1, 1, 22050);
      const source = this.context.createBufferSource();
      source.buffer = silence;
      source.connect(this.context.destination);
      source.start(0);
      this.context.resume().then(() => {
        for (const l of this.listeners) l();
        this.preload();
      }, () => {});
    } catch { /* no audio on this browser: the game works without */ }
  }

  preload() {
    for (const cue of ['buzz', 'join', 'reveal', 'wrong', 'whoosh', 'middleBlock', 'teamSwitch', 'kicked', 'crowdCheer', 'crowdWow', 'crowdAww'])
      for (let v = 0; v < (VARIANTS[cue] ?? 1); v++) this.buffer(soundUrl(cue, v));
  }

  buffer(url) {
    if (!this.buffers.has(url)) {
      const loading = fetch(url)
        .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status))))
        .then((data) => new Promise((resolve, reject) => this.context.decodeAudioData(data, resolve, reject)))
        .catch(() => { this.buffers.delete(url); return null; });
      this.buffers.set(url, loading);
    }
    return this.buffers.get(url);
  }

  // The same variant never plays twice in a row.
  pick(cue) {
    const n = VARIANTS[cue] ?? 1;
    if (n === 1) return 0;
    const last = this.lastPick[cue];
    let i = Math.floor(Math.random() * (last === undefined ? n : n - 1));
    if (last !== undefined && i >= last) i++;
    this.lastPick[cue] = i;
    return i;
  }

  // own: the player's own press, which sounds even while the game's cues are muted.
  play(cue, { own = false, vibrate = true } = {}) {
    if (this.muted && !own) return;
    if (vibrate && VIBRATION[cue] && navigator.vibrate) {
      try { navigator.vibrate(vibrationPattern(VIBRATION[cue])); } catch { /* not offered */ }
    }
    if (!this.unlocked) return;
    this.buffer(soundUrl(cue, this.pick(cue))).then((buffer) => {
      if (!buffer || !this.unlocked) return;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.connect(this.context.destination);
      source.start();
    });
  }

  playAll(cues) {
    cues.forEach((cue, i) => this.play(cue, { vibrate: i === 0 }));
  }
}

// The cues for a change of state on a phone (the buzz cue is the player's own, not the game's).
export function cuesFor(previous, next) {
  if (!previous) return [];
  const award = next.lastAward;
  const was = previous.lastAward;
  const newAward = !!award && (!was || was.teamId !== award.teamId || was.points !== award.points || was.stolen !== award.stolen);
  const inSteal = previous.phase === 'STEAL';
  const question = next.questions?.[next.currentQuestionIndex ?? 0];
  const revealedNow = (s) => (s.questions?.[s.currentQuestionIndex ?? 0]?.answers ?? []).filter((a) => a.revealed).length;
  if (inSteal && newAward) return award.stolen ? ['reveal', 'crowdCheer', 'crowdWow'] : ['wrong', 'crowdAww'];
  if (newAward) {
    const answers = question?.answers ?? [];
    const swept = previous.phase === 'PLAY' && award.teamId === previous.controllingTeam && answers.length > 0 && answers.every((a) => a.revealed);
    return swept ? ['reveal', 'crowdCheer', 'crowdWow'] : ['reveal'];
  }
  if ((next.strikes ?? 0) > (previous.strikes ?? 0) || (next.wrongTicks ?? 0) > (previous.wrongTicks ?? 0))
    return inSteal ? ['wrong', 'crowdAww'] : ['wrong'];
  if ((previous.currentQuestionIndex ?? 0) === (next.currentQuestionIndex ?? 0) && revealedNow(next) > revealedNow(previous))
    return inSteal ? ['reveal', 'crowdCheer', 'crowdWow'] : ['reveal'];
  if (next.matchStarted) return [];
  if ((next.players ?? []).length > (previous.players ?? []).length) return ['join'];
  return [];
}
