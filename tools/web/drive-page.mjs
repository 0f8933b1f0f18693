// SPDX-License-Identifier: GPL-3.0-or-later
// Drives a page in Debian's headless chromium over the DevTools protocol, in real time, with no
// npm packages: chromium is spoken to through --remote-debugging-pipe (JSON messages ended by a
// NUL byte, on file descriptors 3 and 4), so it runs on Debian 12's node 18, which has no
// WebSocket. The browser test imports it; by hand it runs a list of steps:
//
//   node tools/web/drive-page.mjs URL STEPS.json
//
// A step: {"wait": ms} | {"key": "KeyZ"} (down and up) | {"down": "Space"} | {"up": "Space"}
//   | {"eval": "js expression"} (its value printed) | {"shot": "file.png"}
//   | {"until": "js expression", "timeout": ms} | {"click": "css selector"} (the mouse, at its middle)
// Console messages and uncaught exceptions are printed; any error among them makes the exit
// status 1. Downloads (Save Snapshot) land in $GORBIN_DOWNLOADS when it is set.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Chromium with a fresh profile, spoken to through the pipe. Its own stderr is kept (the last
// 64 KB) in `browser.log()` rather than printed: it is noise unless something fails.
export async function launchChromium({ executable = 'chromium', windowSize = [1024, 768] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'gorbin-chromium-'));
  const child = spawn(executable, ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
    '--remote-debugging-pipe', `--user-data-dir=${profile}`, `--window-size=${windowSize.join(',')}`,
    '--no-first-run', '--no-default-browser-check', '--autoplay-policy=no-user-gesture-required', 'about:blank'],
  { stdio: ['ignore', 'pipe', 'pipe', 'pipe', 'pipe'] });
  let log = '';
  const keepLog = (chunk) => { log = (log + chunk.toString()).slice(-65536); };
  child.stdout.on('data', keepLog);
  child.stderr.on('data', keepLog);

  let nextId = 1, gone = null;
  const answers = new Map();  // id -> { resolve, reject, method }
  const listeners = new Set();
  const toChromium = child.stdio[3], fromChromium = child.stdio[4];
  toChromium.on('error', () => {});  // a write after chromium died: the answer's wait says so

  let pending = Buffer.alloc(0);
  fromChromium.on('data', (chunk) => {
    pending = Buffer.concat([pending, chunk]);
    let end;
    while ((end = pending.indexOf(0)) >= 0) {
      const message = JSON.parse(pending.subarray(0, end).toString('utf8'));
      pending = pending.subarray(end + 1);
      if (message.id !== undefined && answers.has(message.id)) {
        const { resolve: done, reject, method } = answers.get(message.id);
        answers.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else done(message.result);
      } else if (message.method) {
        for (const listener of listeners) listener(message);
      }
    }
  });
  const exited = new Promise((done) => child.on('exit', (code, signal) => {
    gone = new Error(`chromium exited (${signal ?? code})`);
    for (const { reject } of answers.values()) reject(gone);
    answers.clear();
    done();
  }));
  child.on('error', (e) => {
    gone = new Error(`chromium could not start (${executable}): ${e.message}`);
    for (const { reject } of answers.values()) reject(gone);
    answers.clear();
  });

  const browser = {
    // One command; `sessionId` sends it to an attached page.
    send(method, params = {}, sessionId = undefined) {
      if (gone) return Promise.reject(gone);
      return new Promise((done, reject) => {
        const id = nextId++;
        answers.set(id, { resolve: done, reject, method });
        toChromium.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
      });
    },
    on(listener) { listeners.add(listener); return () => listeners.delete(listener); },
    log: () => log,
    async close() {
      if (!gone) {
        browser.send('Browser.close').catch(() => {});
        await Promise.race([exited, sleep(5000)]);
        if (!gone) { child.kill('SIGKILL'); await exited; }
      }
      rmSync(profile, { recursive: true, force: true });
    },
  };
  await browser.send('Browser.getVersion');  // up and answering
  return browser;
}

// Enough of a key event for the page: its code, key and, for characters, the text.
function keyFields(code) {
  const key = code.startsWith('Key') ? code.slice(3).toLowerCase() : code.startsWith('Digit') ? code.slice(5)
    : code === 'Space' ? ' ' : code;
  const text = key.length === 1 ? key : code === 'Enter' ? '\r' : undefined;
  return { code, key, text };
}

// A new tab, attached in flat mode. `problems` gathers console errors and uncaught exceptions
// from then on; `onConsole` sees every console message (type, text).
export async function openPage(browser, { onConsole = () => {} } = {}) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const send = (method, params = {}) => browser.send(method, params, sessionId);
  const problems = [];
  let loads = 0;
  browser.on((message) => {
    if (message.sessionId !== sessionId) return;
    const { method, params } = message;
    if (method === 'Runtime.consoleAPICalled') {
      const text = params.args.map((a) => a.value ?? a.description ?? a.type).join(' ');
      onConsole(params.type, text);
      if (params.type === 'error' || params.type === 'assert') problems.push(`console.${params.type}: ${text}`);
    } else if (method === 'Runtime.exceptionThrown') {
      const details = params.exceptionDetails;
      problems.push(`uncaught: ${details.exception?.description ?? details.text}`);
    } else if (method === 'Log.entryAdded' && params.entry.level === 'error') {
      // The browser's own errors: a file that failed to load, a blocked request ...
      problems.push(`browser: ${params.entry.text}${params.entry.url ? ` (${params.entry.url})` : ''}`);
    } else if (method === 'Page.loadEventFired') {
      loads++;
    }
  });
  await send('Runtime.enable');
  await send('Page.enable');
  await send('Log.enable');
  if (process.env.GORBIN_DOWNLOADS)
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: resolve(process.env.GORBIN_DOWNLOADS) });

  const page = {
    send,
    problems,
    // The expression's value (JSON-able); an exception in it is thrown here.
    async evaluate(expression) {
      const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails)
        throw new Error(`${expression.slice(0, 80)}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
      return r.result.value;
    },
    // Polls the expression until it is truthy; its value, or null when the time ran out.
    async until(expression, timeoutMs = 10000, everyMs = 50) {
      const end = Date.now() + timeoutMs;
      for (;;) {
        const value = await page.evaluate(expression).catch(() => null);
        if (value) return value;
        if (Date.now() >= end) return null;
        await sleep(everyMs);
      }
    },
    // Loads the address (or reloads) and waits for the load event.
    async load(url = null) {
      const before = loads;
      if (url) {
        const r = await send('Page.navigate', { url });
        if (r.errorText) throw new Error(`${url}: ${r.errorText}`);
      } else {
        await send('Page.reload', { ignoreCache: false });
      }
      const end = Date.now() + 30000;
      while (loads === before) {
        if (Date.now() > end) throw new Error(`${url ?? 'reload'}: no load event in 30 s`);
        await sleep(20);
      }
    },
    async keyDown(code) {
      const { key, text } = keyFields(code);
      await send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', code, key, text });
    },
    async keyUp(code) {
      const { key } = keyFields(code);
      await send('Input.dispatchKeyEvent', { type: 'keyUp', code, key });
    },
    // Down and up, held long enough for the game's 60 ticks a second to see it.
    async press(code, holdMs = 50) {
      await page.keyDown(code);
      await sleep(holdMs);
      await page.keyUp(code);
    },
    async clickAt(x, y) {
      for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased'])
        await send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    },
    async click(selector) {
      const box = await page.evaluate(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
        if (!e) return null; const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
      if (!box) throw new Error(`nothing matches ${selector}`);
      await page.clickAt(box[0], box[1]);
    },
    // A PNG of the viewport, or of `clip` ({x, y, width, height} in CSS pixels).
    async screenshot(clip = undefined) {
      const r = await send('Page.captureScreenshot', { format: 'png', ...(clip ? { clip: { ...clip, scale: 1 } } : {}) });
      return Buffer.from(r.data, 'base64');
    },
  };
  return page;
}

// ---- by hand: URL STEPS.json -------------------------------------------------------------------

async function runSteps(url, steps) {
  const browser = await launchChromium();
  let failed = false;
  try {
    const page = await openPage(browser, { onConsole: (type, text) => console.log(`console.${type}: ${text}`) });
    let reported = 0;
    const report = () => { for (; reported < page.problems.length; reported++) console.log(page.problems[reported]); };
    await page.load(url);
    for (const step of steps) {
      if (step.wait) await sleep(step.wait);
      else if (step.key) await page.press(step.key);
      else if (step.down) await page.keyDown(step.down);
      else if (step.up) await page.keyUp(step.up);
      else if (step.click) await page.click(step.click);
      else if (step.eval) console.log(`${step.eval} => ${JSON.stringify(await page.evaluate(step.eval))}`);
      else if (step.until) console.log(`${step.until} => ${JSON.stringify(await page.until(step.until, step.timeout))}`);
      else if (step.shot) { writeFileSync(step.shot, await page.screenshot()); console.log(`screenshot ${step.shot}`); }
      report();
    }
    report();
    if (page.problems.length) { console.log(`${page.problems.length} error(s)`); failed = true; }
  } catch (e) {
    console.log(String(e));
    console.log(`chromium's output:\n${browser.log()}`);
    failed = true;
  } finally {
    await browser.close();
  }
  return failed ? 1 : 0;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [url, stepsFile] = process.argv.slice(2);
  if (!url || !stepsFile) {
    console.error('usage: node drive-page.mjs URL STEPS.json');
    process.exit(2);
  }
  process.exitCode = await runSteps(url, JSON.parse(readFileSync(stepsFile, 'utf8')));
}
