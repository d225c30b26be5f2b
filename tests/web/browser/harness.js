// A real host on loopback and phones in a real browser, for the browser client's tests.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const source = process.env.ZILOFA_SOURCE ?? new URL('../../..', import.meta.url).pathname;
export const shotsDir = process.env.ZILOFA_SHOTS ?? join(source, 'build', 'web-shots');

// The web_test_host program, driven through its standard input.
export class TestHost {
  static async start() {
    const program = process.env.ZILOFA_WEB_HOST ?? join(source, 'build/tests/web/web_test_host');
    const host = new TestHost(spawn(program, [join(source, 'content/questions/food.json')], { stdio: ['pipe', 'pipe', 'inherit'] }));
    const listening = await host.next('listening');
    host.port = listening.port;
    host.url = `http://127.0.0.1:${host.port}/`;
    return host;
  }
  constructor(child) {
    this.child = child;
    this.lines = [];
    this.waiters = [];
    this.buzzes = [];
    createInterface({ input: child.stdout }).on('line', (text) => {
      const line = JSON.parse(text);
      if (line.event === 'buzz') this.buzzes.push(line);
      const i = this.waiters.findIndex((w) => w.event === line.event);
      if (i >= 0) this.waiters.splice(i, 1)[0].resolve(line);
      else this.lines.push(line);
    });
  }
  next(event) {
    const i = this.lines.findIndex((l) => l.event === event);
    if (i >= 0) return Promise.resolve(this.lines.splice(i, 1)[0]);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`host: no ${event}`)), 10000);
      this.waiters.push({ event, resolve: (l) => { clearTimeout(timer); resolve(l); } });
    });
  }
  async do(command) {
    this.lines = this.lines.filter((l) => l.event !== 'done' && l.event !== 'state');
    this.child.stdin.write(`${command}\n`);
    return this.next(command === 'state' ? 'state' : 'done');
  }
  state() { return this.do('state'); }
  // Polls the host's view until it passes the check.
  async until(check, what) {
    for (let i = 0; i < 200; i++) {
      const s = await this.state();
      if (check(s)) return s;
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error(`host never reached: ${what}`);
  }
  stop() {
    this.child.stdin.end('quit\n');
    setTimeout(() => this.child.kill(), 1000).unref();
  }
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.ZILOFA_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
}

export const PHONE = { width: 360, height: 740 };
export const SMALL = { width: 320, height: 568 };
export const TABLET = { width: 820, height: 1180 };

// A phone: its own browser profile's storage, a touch screen and a mobile viewport.
export async function newPhone(browser, viewport = PHONE) {
  const context = await browser.newContext({ viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 2, locale: 'ar' });
  const page = await context.newPage();
  page.on('pageerror', (error) => { page.errors ??= []; page.errors.push(error); });
  return page;
}

// Saves the screen at the phone size and at the smallest phone size.
export async function shoot(page, name) {
  mkdirSync(shotsDir, { recursive: true });
  const size = page.viewportSize();
  await page.screenshot({ path: join(shotsDir, `${name}-360x740.png`) });
  await page.setViewportSize(SMALL);
  await page.waitForTimeout(60);
  await page.screenshot({ path: join(shotsDir, `${name}-320x568.png`) });
  await page.setViewportSize(size);
}

// The same screen on a tablet.
export async function shootTablet(page, name) {
  mkdirSync(shotsDir, { recursive: true });
  const size = page.viewportSize();
  await page.setViewportSize(TABLET);
  await page.waitForTimeout(60);
  await page.screenshot({ path: join(shotsDir, `${name}-tablet-820x1180.png`) });
  await page.setViewportSize(size);
}
