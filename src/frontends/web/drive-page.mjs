// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the page in Debian's headless chromium through the DevTools protocol, in real time:
// a step list of waits, keys, evaluations and screenshots. For trying the page by hand now, and
// the start of the browser test.
//   node --experimental-websocket drive-page.mjs URL STEPS.json
// A step: {"wait": ms} | {"key": "KeyZ"} (down and up) | {"down": "Space"} | {"up": "Space"}
//   | {"eval": "js expression"} (its value printed) | {"shot": "file.png"}
//   | {"until": "js expression", "timeout": ms} | {"click": "css selector"} (the mouse, at its middle)
import { spawn } from 'node:child_process';
import { readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [url, stepsFile] = process.argv.slice(2);
const steps = JSON.parse(readFileSync(stepsFile, 'utf8'));
const port = 9300 + Math.floor(Math.random() * 500);
const profile = mkdtempSync(join(tmpdir(), 'gorbin-chromium-'));
const browser = spawn('chromium', ['--headless=new', '--no-sandbox', '--disable-gpu', `--remote-debugging-port=${port}`,
  `--user-data-dir=${profile}`, '--window-size=1024,768', '--autoplay-policy=no-user-gesture-required', 'about:blank'],
  { stdio: 'ignore' });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let target = null;
for (let i = 0; i < 100 && !target; i++) {
  await sleep(100);
  try {
    const list = await (await fetch(`http://127.0.0.1:${port}/json`)).json();
    target = list.find((t) => t.type === 'page');
  } catch (e) { /* not up yet */ }
}
if (!target) { browser.kill(); throw new Error('chromium did not start'); }

const ws = new WebSocket(target.webSocketDebuggerUrl);
await new Promise((r) => ws.addEventListener('open', r));
let nextId = 1;
const answers = new Map();
const errors = [];
ws.addEventListener('message', (m) => {
  const msg = JSON.parse(m.data);
  if (msg.id && answers.has(msg.id)) { answers.get(msg.id)(msg); answers.delete(msg.id); }
  if (msg.method === 'Runtime.consoleAPICalled') {
    const text = msg.params.args.map((a) => a.value ?? a.description).join(' ');
    console.log(`console.${msg.params.type}: ${text}`);
    if (msg.params.type === 'error') errors.push(text);
  }
  if (msg.method === 'Runtime.exceptionThrown') {
    const text = msg.params.exceptionDetails.exception?.description ?? msg.params.exceptionDetails.text;
    console.log(`exception: ${text}`);
    errors.push(text);
  }
});
const send = (method, params = {}) => new Promise((resolve) => {
  const id = nextId++;
  answers.set(id, resolve);
  ws.send(JSON.stringify({ id, method, params }));
});
const evaluate = async (expression) => {
  const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  return r.result?.result?.value;
};

await send('Runtime.enable');
await send('Page.enable');
// Downloads (Save Snapshot) land in $GORBIN_DOWNLOADS when it is set.
if (process.env.GORBIN_DOWNLOADS)
  await send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: process.env.GORBIN_DOWNLOADS });
await send('Page.navigate', { url });

// Enough of a key event for the page: code, key and, for letters, the text.
function keyEvent(type, code) {
  const key = code.startsWith('Key') ? code.slice(3).toLowerCase() : code.startsWith('Digit') ? code.slice(5)
    : code === 'Space' ? ' ' : code;
  const text = key.length === 1 ? key : code === 'Enter' ? '\r' : undefined;
  return send('Input.dispatchKeyEvent', { type: type === 'down' ? (text ? 'keyDown' : 'rawKeyDown') : 'keyUp',
    code, key, text: type === 'down' ? text : undefined });
}

for (const step of steps) {
  if (step.wait) await sleep(step.wait);
  else if (step.key) { await keyEvent('down', step.key); await sleep(50); await keyEvent('up', step.key); }
  else if (step.down) await keyEvent('down', step.down);
  else if (step.up) await keyEvent('up', step.up);
  else if (step.click) {
    const box = await evaluate(`(() => { const r = document.querySelector(${JSON.stringify(step.click)})
      .getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased'])
      await send('Input.dispatchMouseEvent', { type, x: box[0], y: box[1], button: 'left', clickCount: 1 });
  } else if (step.eval) console.log(`${step.eval} => ${JSON.stringify(await evaluate(step.eval))}`);
  else if (step.until) {
    const end = Date.now() + (step.timeout ?? 10000);
    while (!(await evaluate(step.until)) && Date.now() < end) await sleep(100);
    console.log(`${step.until} => ${JSON.stringify(await evaluate(step.until))}`);
  } else if (step.shot) {
    const r = await send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(step.shot, Buffer.from(r.result.data, 'base64'));
    console.log(`screenshot ${step.shot}`);
  }
}
ws.close();
browser.kill();
if (errors.length) { console.log(`${errors.length} console error(s)`); process.exitCode = 1; }
