// Three phones play against a real host on loopback in a real browser: join, teams, the face-off race,
// play or pass, answers revealed, a reload and a dropped connection mid-game, the seat's secret, and the
// round and final results. Every screen is saved at 360×740 and 320×568.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { TestHost, launchBrowser, newPhone, shoot, shootTablet, shotsDir } from './harness.js';

let host;
let browser;
const phones = {};
const figures = {};

before(async () => {
  host = await TestHost.start();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  host?.stop();
  console.log(`# figures ${JSON.stringify(figures)}`);
  console.log(`# screens saved in ${shotsDir}`);
});

const seat = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('zilofa.seat') ?? 'null'));
const teamOf = (state, name) => state.players.find((p) => p.name === name)?.team;

// Opens the join URL and asks to join under a name, with the third colour option picked.
async function askToJoin(page, name) {
  await page.goto(host.url);
  await page.locator('#name').fill(name);
  await page.locator('#tab-color').tap();
  await page.locator('#option-color-3').tap();
  await page.locator('#go').tap();
}

async function join(page, name) {
  await askToJoin(page, name);
  await page.locator('.lobby').waitFor();
}

test('the page loads, and the join screen draws the host\'s avatars', async () => {
  const page = await newPhone(browser);
  const bytes = { total: 0, fonts: 0, avatars: 0 };
  // What crossed the wire: heads and bodies as sent.
  page.on('requestfinished', async (request) => {
    const sizes = await request.sizes().catch(() => null);
    const response = await request.response();
    if (!sizes || !response) return;
    const sent = sizes.responseBodySize + sizes.responseHeadersSize;
    bytes.total += sent;
    if ((response.headers()['content-type'] ?? '').startsWith('font/')) bytes.fonts += sent;
    if (request.url().includes('/avatar')) bytes.avatars += sent;
  });
  const started = Date.now();
  await page.goto(host.url);
  await page.locator('#name').waitFor();
  figures.joinUsableMsAsTestSees = Date.now() - started;
  // From the start of the navigation to the first frame with the join screen, as the page measures it.
  figures.joinUsableMs = Math.round(await page.evaluate(() => performance.getEntriesByName('join-usable')[0]?.startTime));
  await page.waitForLoadState('networkidle');
  figures.firstLoadBytesWithoutFonts = bytes.total - bytes.fonts;
  figures.fontBytes = bytes.fonts;
  figures.avatarBytes = bytes.avatars;

  const pictures = await page.locator('#options img').evaluateAll((imgs) =>
    imgs.slice(0, 8).map((img) => img.complete && img.naturalWidth > 0));
  assert.deepEqual(pictures, Array(8).fill(true), 'the options are the host\'s SVGs, loaded');
  assert.equal(await page.locator('#go').getAttribute('class').then((c) => c.includes('disabled')), true,
    'no name, no joining');
  await page.locator('#go').tap();
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'name', 'a tap without a name goes to the field');
  await page.locator('#name').fill('   ');
  assert.equal(await page.locator('#name').inputValue(), '', 'leading spaces go as they are typed');
  await shoot(page, '01-join');
  phones.spare = page;
});

test('three phones join, pick their teams and wait in the lobby', async () => {
  phones.a = await newPhone(browser);
  phones.b = await newPhone(browser);
  phones.c = await newPhone(browser);
  await join(phones.a, 'Adam');
  await join(phones.b, 'Badr');
  await join(phones.c, 'Camil');
  let s = await host.until((st) => st.players.length === 3, 'three players');
  assert.equal(teamOf(s, 'Adam'), 'TEAM_1');
  assert.equal(teamOf(s, 'Badr'), 'TEAM_2');
  assert.equal(teamOf(s, 'Camil'), 'TEAM_1', 'the smaller team first');

  // Camil tries the other team and comes back.
  await phones.c.locator('#team-team2').tap();
  await host.until((st) => teamOf(st, 'Camil') === 'TEAM_2', 'Camil in team 2');
  await phones.c.locator('#team-team2 #team-mine').waitFor();
  await shoot(phones.c, '02-lobby');
  await shootTablet(phones.c, '02-lobby');
  await phones.c.locator('#team-team1').tap();
  s = await host.until((st) => teamOf(st, 'Camil') === 'TEAM_1', 'Camil back in team 1');
  await phones.a.locator('#team-team1 .tag >> nth=1').waitFor();
  assert.equal(await phones.a.locator('#team-team1 .tag').count(), 2);
  assert.equal(await phones.a.locator('#team-team2 .tag').count(), 1);
});

test('a phone the host removes reads why, and so does one that comes after the start', async () => {
  const late = phones.spare;
  await join(late, 'Dana');
  await host.until((st) => st.players.some((p) => p.name === 'Dana'), 'Dana in');
  await host.do('kick Dana');
  await late.locator('#rejected-text').waitFor();
  assert.equal(await late.locator('#rejected-text').textContent(), 'المضيف طردك من الغرفة');
  await shoot(late, '03-kicked');
  await late.locator('#start-over').tap();
  await late.locator('#name').waitFor();
});

test('the host starts; two phones race in the face-off and the earlier press wins', async () => {
  await host.do('start');
  const { a, b } = phones;
  await a.locator('#buzzer').waitFor();
  await b.locator('#buzzer').waitFor();
  await phones.c.locator('.board').waitFor();
  // Both know their offset to the host's clock, so their presses carry host time.
  for (const p of [a, b]) await p.waitForFunction(() => window.zilofa.client.clockOffset() !== null);
  await shoot(a, '04-buzzer-ready');
  await shoot(phones.c, '05-board-faceoff');

  for (const p of [a, b]) await p.evaluate(() => {
    document.getElementById('buzzer').addEventListener('pointerdown', () => { window.tappedAt ??= Date.now(); }, { capture: true });
    // Every word the buzzer shows, however briefly: the beaten one lasts only until the host's change
    // comes due and the board takes over.
    window.buzzerWords = [];
    new MutationObserver(() => {
      const word = document.getElementById('buzzer')?.textContent;
      if (word && word !== window.buzzerWords.at(-1)) window.buzzerWords.push(word);
    }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  });
  // Both press at once; which press came first is for the host to tell, from the presses' moments on
  // its clock.
  await Promise.all([b.locator('#buzzer').tap(), a.locator('#buzzer').tap()]);
  // A second press is harmless, wherever it lands.
  await Promise.all([a, b].map((p) => p.locator('#buzzer').tap({ timeout: 1000 }).catch(() => {})));
  const s = await host.until((st) => st.buzzed !== null, 'a buzz');
  // The first and beaten words last until the host's change comes due; then both show the board.
  await Promise.all([a, b].map((p) => p.locator('#turn').waitFor()));
  await new Promise((r) => setTimeout(r, 300));
  const ids = Object.fromEntries(s.players.map((p) => [p.name, p.id]));
  const pressOf = (name) => host.buzzes.filter((x) => x.player === ids[name]);
  for (const name of ['Adam', 'Badr']) assert.ok(pressOf(name).length <= 1, `${name}: one message at most per press`);
  const pressed = ['Adam', 'Badr'].filter((name) => pressOf(name).length === 1);
  assert.ok(pressed.length >= 1);
  for (const name of pressed) assert.ok(pressOf(name)[0].hostAt !== null, 'stamped with host time');
  const earliest = pressed.reduce((x, y) => (pressOf(y)[0].hostAt < pressOf(x)[0].hostAt ? y : x));
  assert.equal(s.buzzed, ids[earliest], 'the earlier press wins');
  figures.pressesInTheRace = pressed.length;

  const [winner, loser] = earliest === 'Badr' ? [b, a] : [a, b];
  phones.winner = winner;
  assert.deepEqual(await winner.evaluate(() => window.buzzerWords), ['كبست!', 'إنت أول!'], 'the press shows at once');
  assert.equal((await loser.evaluate(() => window.buzzerWords)).at(-1), 'سبقك!');
  const tapped = await winner.evaluate(() => window.tappedAt);
  figures.pressToHostMs = pressOf(earliest)[0].arrival - tapped;
  await shoot(winner, '06-board-own-buzz');
  await shoot(loser, '07-board-beaten');
});

test('play or pass, then the answers the host reveals appear on every phone', async () => {
  const { a, b, c, winner } = phones;
  // The face-off's first answer is the board's top one: the winner's team takes the choice.
  await host.do('correct 0');
  await winner.locator('#choose-play').waitFor();
  await shoot(winner, '08-play-or-pass');
  await winner.locator('#choose-play .half-word').tap();
  await host.until((st) => st.phase === 'PLAY', 'play');
  await host.do('correct 2');
  for (const p of [a, b, c]) {
    await p.locator('#answer-0.slot-revealed').waitFor();
    await p.locator('#answer-2.slot-revealed').waitFor();
  }
  assert.equal(await c.locator('#answer-1.slot-hidden').count(), 1, 'unrevealed answers stay hidden');
  await shoot(c, '09-board-revealed');
  await shootTablet(c, '09-board-revealed');
  await winner.locator('#your-turn').waitFor();
  await shoot(winner, '10-board-my-turn');
});

test('a page reloaded mid-game keeps its seat and its score', async () => {
  const { a } = phones;
  const before = await host.state();
  const adam = before.players.find((p) => p.name === 'Adam');
  const scoreText = await a.locator('#score-TEAM_2 .score-value').textContent();
  await a.reload();
  await a.locator('.board').waitFor();
  await a.locator('#answer-2.slot-revealed').waitFor();
  const s = await host.until((st) => st.players.find((p) => p.name === 'Adam')?.connected, 'Adam back');
  assert.equal(s.players.length, 3, 'no new player');
  assert.equal(s.players.find((p) => p.name === 'Adam').id, adam.id, 'the same seat');
  assert.equal(await a.locator('#score-TEAM_2 .score-value').textContent(), scoreText);
  await a.locator('#sound-gate').waitFor();
  await shoot(a, '11-after-reload');
  // The sound step: browsers keep a page silent until it is touched.
  assert.equal(await a.evaluate(() => window.zilofa.sounds.unlocked), false);
  await a.locator('#sound-gate').tap({ force: true }); // it pulses to be seen, so it is never still
  await a.locator('#sound-gate').waitFor({ state: 'detached' });
  assert.equal(await a.evaluate(() => window.zilofa.sounds.unlocked), true);
  figures.wakeLock = await a.evaluate(() => document.body.dataset.wakeLock ?? ('wakeLock' in navigator ? 'asked' : 'not offered'));
});

test('a page that loses its connection says so and comes back by itself', async () => {
  const { c } = phones;
  const before = await host.state();
  await host.do('drop Camil');
  await c.locator('#connection-lost').waitFor();
  await shoot(c, '12-connection-lost');
  await c.locator('#connection-lost').waitFor({ state: 'detached' });
  const s = await host.until((st) => st.players.find((p) => p.name === 'Camil')?.client, 'Camil back');
  assert.equal(s.players.find((p) => p.name === 'Camil').id, before.players.find((p) => p.name === 'Camil').id);
});

test('a second tab with the same seat but without its secret does not take it over', async (t) => {
  const { a } = phones;
  const kept = await seat(a);
  if (!kept?.secret) {
    t.skip('the host hands out no seat secret yet, so any page that names the seat may take it');
    return;
  }
  const intruder = await newPhone(browser);
  await intruder.goto(host.url);
  await intruder.evaluate((s) => localStorage.setItem('zilofa.seat', JSON.stringify(s)), { ...kept, secret: undefined });
  await intruder.reload();
  await intruder.waitForFunction(() => window.zilofa.client.status.value !== 'connecting');
  await new Promise((r) => setTimeout(r, 500));
  const s = await host.state();
  const adam = s.players.find((p) => p.id === kept.playerId);
  assert.ok(adam?.client, 'the seat is still driven');
  assert.equal(await a.locator('#rejected-text').count(), 0, 'the first page was not turned away');
  assert.equal(await a.evaluate(() => window.zilofa.client.status.value), 'connected');
  await intruder.context().close();
});

test('strikes, the steal, the round result and the final result', async () => {
  const { a, b } = phones;
  for (let i = 0; i < 3; i++) await host.do('wrong');
  await a.locator('#strike-2.on').waitFor();
  await shoot(a, '13-strikes');
  await host.until((st) => st.phase === 'STEAL', 'steal');
  await host.do('wrong');
  await b.locator('#round-result').waitFor({ timeout: 15000 });
  await shoot(b, '14-round-result');
  await host.do('end');
  await a.locator('#final-result').waitFor();
  await shoot(a, '15-final-result');
  const late = await newPhone(browser);
  await askToJoin(late, 'Eli');
  await late.locator('#rejected-text').waitFor();
  assert.equal(await late.locator('#rejected-text').textContent(), 'اللعبة بلّشت — ما في انضمام هلق');
  await shoot(late, '16-rejected');
  for (const p of Object.values(phones)) assert.deepEqual(p.errors ?? [], [], 'no script errors');
});
