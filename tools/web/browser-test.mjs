// SPDX-License-Identifier: GPL-3.0-or-later
// The page in a real browser: Debian's headless chromium with a fresh profile plays one game
// on the built site, through real key and mouse events, and reads the game through
// window.gorbin.dump() (the headless runner's dump, field for field):
//   the title and the dump's fields; a game started with the keys; a stone thrown straight up, which clears a group;
//   the canvas as the screen shows it against the frame the game presented; the hero standing
//   under a guard until it hits him; initials typed into the hall of fame; "Play sound" turned
//   off through the menu; after a reload, the hall of fame entry and the setting still there.
// Any console error or uncaught exception fails it. On failure it says what it waited for and
// what the game's state was, and leaves a screenshot and chromium's output in OUT_DIR.
//
//   node tools/web/browser-test.mjs SITE_DIR OUT_DIR [CHROMIUM]
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { launchChromium, openPage, sleep } from './drive-page.mjs';
import { serveSite } from './serve-site.mjs';

const [siteDir, outDir, chromium = process.env.GORBIN_CHROMIUM || 'chromium'] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error('usage: node browser-test.mjs SITE_DIR OUT_DIR [CHROMIUM]');
  process.exit(2);
}

// The game's screens (GameState).
const PLAYING = 0, HALL_OF_FAME = 3, TITLE = 5, LEVEL_CODE = 6, GAME_OVER = 8, INITIALS = 11;
const INITIALS_TYPED = 'WEB';  // no letter of it is a game key
const SOUND_ITEM = 'Play sound', CHECK = '\u2713';
const DO_FULL_SCREEN = 1, DO_STRETCH = 16;  // display options that draw the surface otherwise
const WHOLE_RUN_MS = 150000;

let page = null;

// ---- reading the game ----------------------------------------------------------------------------

// The named dump fields, or null while the game is not running yet.
function dump(...fields) {
  return page.evaluate(`(() => { try { const d = window.gorbin.dump();
    return Object.fromEntries(${JSON.stringify(fields)}.map((f) => [f, d[f]])); } catch (e) { return null; } })()`);
}

// Polls the dump's fields until `test` holds; fails saying what it waited for.
async function waitFor(what, fields, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    last = await dump(...fields);
    if (last && test(last)) return last;
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}; the game: ${JSON.stringify(last)}`);
    await sleep(40);
  }
}

// Taps the key until `test` holds, leaving the game time to see each tap before the next:
// one tap too many would act twice (a second throw).
async function tapUntil(code, what, fields, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const now = await dump(...fields);
    if (now && test(now)) return now;
    if (Date.now() > end) throw new Error(`${code} did not bring ${what} in ${timeoutMs / 1000} s; the game: ${JSON.stringify(now)}`);
    await page.press(code);
    await waitFor(what, fields, test, 400).catch(() => null);
  }
}

// The fields of the headless runner's `dump`, in order: the WebAssembly runner built beside the
// site, which prints what the native one prints.
function headlessDumpFields() {
  const build = join(siteDir, '..');
  const script = join(outDir, 'dump.script');
  writeFileSync(script, 'dump\n');
  const out = execFileSync(process.execPath, [join(build, 'gorbin-headless.js'), '--data', join(build, 'Data'), script],
    { encoding: 'utf8' });
  return Object.keys(JSON.parse(out.split('\n')[0]));
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// ---- the canvas against the game's own frame ---------------------------------------------------

// Keeps a copy of each frame the game presents; while `frozen` the page draws none, so the
// canvas keeps showing the last one kept.
const FRAME_HOOK = `(() => {
  const page = window.gorbin.page, present = page.present;
  const kept = window.gorbinTest = { frozen: false, last: null };
  page.present = function (rgba, width, height, options) {
    if (kept.frozen) return;
    present.call(this, rgba, width, height, options);
    kept.last = { rgba: rgba.slice(), width, height, options };
  };
  return true;
})()`;

// PNG (8-bit RGB or RGBA, not interlaced: what chromium writes) to { width, height, rgba }.
function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace) throw new Error(`PNG kind ${depth}/${colour}/${interlace}`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data)), stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y ? rows[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4, 255);
  for (let i = 0; i < width * height; i++) rows.copy(rgba, i * 4, i * channels, i * channels + 3);
  return { width, height, rgba };
}

// The frame the game presented last, as the page's screen shows it: the canvas is
// photographed (the browser's own screenshot, not the canvas's pixels) and every surface pixel
// is looked for, scaled by a whole number and centred, at the middle of its square.
async function checkScreenShowsFrame() {
  const frame = await page.evaluate(`(() => {
    const base64 = (bytes) => {
      let text = '';
      for (let at = 0; at < bytes.length; at += 8192) text += String.fromCharCode(...bytes.subarray(at, at + 8192));
      return btoa(text);
    };
    const f = window.gorbinTest.last, r = document.getElementById('screen').getBoundingClientRect();
    return { width: f.width, height: f.height, options: f.options, rgba: base64(f.rgba),
             canvas: [r.x, r.y, r.width, r.height, document.getElementById('screen').width, devicePixelRatio] };
  })()`);
  const rgba = Buffer.from(frame.rgba, 'base64');
  const [x, y, width, height, canvasWidth, dpr] = frame.canvas;
  check(dpr === 1 && canvasWidth === Math.round(width), `the canvas is ${canvasWidth} pixels for ${width} CSS pixels at ${dpr}`);
  check((frame.options & (DO_FULL_SCREEN | DO_STRETCH)) === 0, `display options ${frame.options}: full screen or stretched`);

  // A frame of the play screen has pictures on it: a flat one would match a blank canvas.
  const colours = new Set();
  for (let i = 0; i < rgba.length; i += 4) colours.add(rgba.readUInt32BE(i));
  check(colours.size >= 16, `the game's frame has only ${colours.size} colours`);

  const shot = decodePng(await page.screenshot({ x, y, width, height }));
  const scale = Math.max(1, Math.floor(Math.min(shot.width / frame.width, shot.height / frame.height)));
  const left = Math.floor((shot.width - frame.width * scale) / 2), top = Math.floor((shot.height - frame.height * scale) / 2);
  let wrong = 0, firstWrong = null;
  for (let sy = 0; sy < frame.height; sy++)
    for (let sx = 0; sx < frame.width; sx++) {
      const s = (sy * frame.width + sx) * 4;
      const o = ((top + sy * scale + (scale >> 1)) * shot.width + left + sx * scale + (scale >> 1)) * 4;
      if ([0, 1, 2].some((c) => Math.abs(rgba[s + c] - shot.rgba[o + c]) > 2)) {
        wrong++;
        firstWrong ??= `(${sx}, ${sy}): game ${[...rgba.subarray(s, s + 3)]}, screen ${[...shot.rgba.subarray(o, o + 3)]}`;
      }
    }
  const pixels = frame.width * frame.height;
  check(wrong <= pixels / 1000, `the screen shows ${wrong} of the frame's ${pixels} pixels wrongly (first at ${firstWrong})`);
  return { scale, size: [frame.width, frame.height], wrong };
}

// ---- the menu --------------------------------------------------------------------------------------

// The menu item's check mark as the page shows it, or null when there is no such item.
function menuCheck(caption) {
  return page.evaluate(`(() => { const item = [...document.querySelectorAll('#menubar .item')]
    .find((e) => e.querySelector('.caption').textContent === ${JSON.stringify(caption)});
    return item ? item.querySelector('.check').textContent : null; })()`);
}

// Opens the top menu and clicks the item with the mouse, as a player does.
async function clickMenu(menu, caption) {
  const centre = (selector, text) => page.evaluate(`(() => {
    const e = [...document.querySelectorAll(${JSON.stringify(selector)})].find((e) => e.textContent === ${JSON.stringify(text)});
    if (!e) return null; const r = e.getBoundingClientRect();
    return r.width ? [r.x + r.width / 2, r.y + r.height / 2] : null; })()`);
  const top = await centre('#menubar > .menu > button', menu);
  check(top, `no menu ${menu}`);
  await page.clickAt(...top);
  const item = await centre('#menubar .menu.open .item .caption', caption);
  check(item, `no item ${caption} in the open ${menu} menu`);
  await page.clickAt(...item);
}

const storedSound = () => page.evaluate(`(() => { const m = /int "soundfx" (-?\\d+)/.exec(localStorage.getItem('gorbin.registry') || '');
  return m ? Number(m[1]) : null; })()`);

// ---- the run -----------------------------------------------------------------------------------

async function step(name, run) {
  const started = Date.now();
  const result = await run();
  console.log(`ok ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)${result ? `: ${result}` : ''}`);
}

async function play(url) {
  await step('the page loads and shows the title', async () => {
    await page.load(url);
    await page.evaluate(FRAME_HOOK);
    await waitFor('the title', ['GameState'], (d) => d.GameState === TITLE, 20000);
    const fields = await page.evaluate('Object.keys(window.gorbin.dump())');
    const expected = headlessDumpFields();
    check(JSON.stringify(fields) === JSON.stringify(expected),
      `the page's dump has the fields ${fields}\n  where the headless runner's has ${expected}`);
    return `its dump has the headless runner's ${fields.length} fields`;
  });

  let hall;
  await step('a game starts from the keyboard', async () => {
    hall = await dump('HallScores', 'HallNames');
    await page.keyDown('Space');  // button 1 counts once the title has zoomed in
    await waitFor('the level code screen', ['GameState'], (d) => d.GameState === LEVEL_CODE, 10000);
    await page.keyUp('Space');
    await page.press('Enter');  // no code: the first level
    const d = await waitFor('the first level', ['GameState', 'LevelNo', 'Score'], (d) => d.GameState === PLAYING, 5000);
    return `level ${d.LevelNo}`;
  });

  let score = 0;
  await step('a stone thrown straight up flies and clears a group', async () => {
    const stones = (d) => d.StoneGrid.flat().filter((kind) => kind !== 0).length;
    // Each key once the stones have slid in and the aim has settled, so the stone lands where
    // the aim shows.
    await waitFor('the stones in place', ['MapSlide'], (d) => d.MapSlide === false, 5000);
    await tapUntil('Space', 'aiming', ['Aiming'], (d) => d.Aiming === 1, 10000);
    await waitFor('the aim to settle', ['ArcLift'], (d) => d.ArcLift === 0, 3000);
    await tapUntil('ArrowUp', 'the aim straight up', ['AimStraight'], (d) => d.AimStraight === 1, 3000);
    await waitFor('the aim to settle', ['ArcLift'], (d) => d.ArcLift === 0, 3000);
    const stonesBefore = stones(await dump('StoneGrid'));
    // The throw; the page stops drawing as soon as the stone has left, so the canvas holds a
    // frame with it in the air.
    await page.press('Space');
    const thrown = await page.until(`(() => { const d = window.gorbin.dump();
      if (d.Aiming !== 0 || d.AimShown) return null;
      window.gorbinTest.frozen = true;
      return { GameState: d.GameState, flying: d.spriteList.some((s) => s[0] === 'TShot' && !s[5]) }; })()`, 3000, 10);
    check(thrown, `the stone was not thrown: ${JSON.stringify(await dump('Aiming', 'AimStraight', 'AimShown'))}`);
    check(thrown.GameState === PLAYING, `the game left play as the stone was thrown: ${JSON.stringify(thrown)}`);
    check(thrown.flying, 'no stone in the air after the throw');
    try {
      const seen = await checkScreenShowsFrame();
      console.log(`ok the screen shows the play frame the game presented (${seen.size.join(' x ')} at ${seen.scale} x, ${seen.wrong} pixels off)`);
    } finally {
      await page.evaluate('window.gorbinTest.frozen = false');
    }
    const cleared = await waitFor(`the stone to land and clear a group (${stonesBefore} stones before)`,
      ['Score', 'StoneGrid'], (d) => stones(d) < stonesBefore && d.Score > 0, 8000);
    score = cleared.Score;
    const stonesAfter = stones(cleared);
    check(score >= hall.HallScores[hall.HallScores.length - 1],
      `${score} points do not enter the hall of fame (${hall.HallScores})`);
    return `${score} points, ${stonesBefore - stonesAfter} stones fewer`;
  });

  await step('the hero under the right guard is hit and the game ends', async () => {
    await page.keyDown('ArrowRight');
    const over = await waitFor('the game to end', ['GameState', 'Score'], (d) => d.GameState === GAME_OVER, 60000);
    await page.keyUp('ArrowRight');
    score = over.Score;
    return `${score} points`;
  });

  await step('initials typed enter the hall of fame', async () => {
    await tapUntil('Space', 'the initials screen', ['GameState'], (d) => d.GameState === INITIALS, 10000);
    for (const letter of INITIALS_TYPED) await page.press(`Key${letter}`);
    await page.press('Enter');
    const d = await waitFor('the hall of fame', ['GameState', 'HallNames', 'HallScores'], (d) => d.GameState === HALL_OF_FAME, 5000);
    const row = d.HallNames.findIndex((name) => name.trim() === INITIALS_TYPED);
    check(row >= 0 && d.HallScores[row] === score, `the hall of fame: ${JSON.stringify(d)}`);
    return `row ${row + 1}`;
  });

  await step(`"${SOUND_ITEM}" turned off through the menu`, async () => {
    check(await menuCheck(SOUND_ITEM) === CHECK, `"${SOUND_ITEM}" is not checked on a fresh profile`);
    await clickMenu('Options', SOUND_ITEM);
    await waitFor('the sound off', ['SoundOn'], (d) => d.SoundOn === false, 3000);
    check(await page.until(`[...document.querySelectorAll('#menubar .item')].some((e) =>
      e.querySelector('.caption').textContent === ${JSON.stringify(SOUND_ITEM)} && e.querySelector('.check').textContent === '')`, 3000),
    `"${SOUND_ITEM}" still shows its check mark`);
    check(await storedSound() === 0, `the page's store holds soundfx ${await storedSound()}, not 0`);
  });

  await step('a reload keeps the hall of fame and the setting', async () => {
    await page.load();
    await page.evaluate(FRAME_HOOK);
    const d = await waitFor('the game after the reload', ['GameState', 'HallNames', 'HallScores', 'SoundOn'], () => true, 20000);
    const row = d.HallNames.findIndex((name) => name.trim() === INITIALS_TYPED);
    check(row >= 0 && d.HallScores[row] === score, `after the reload the hall of fame is ${JSON.stringify(d)}`);
    check(d.SoundOn === false, 'after the reload the sound is on');
    check(await menuCheck(SOUND_ITEM) === '', `after the reload "${SOUND_ITEM}" is checked`);
    check(await menuCheck('High Fx mode') === CHECK, 'after the reload "High Fx mode" lost its check mark');
    check(await storedSound() === 0, 'after the reload the store lost soundfx 0');
    // The game runs on after the reload: the title comes again.
    await waitFor('the title after the reload', ['GameState'], (d) => d.GameState === TITLE, 20000);
  });
}

const started = Date.now();
mkdirSync(outDir, { recursive: true });
const site = await serveSite(siteDir);
let browser = null, failure = null;
const timers = [];
try {
  // A console error fails the run as soon as it comes; so does a run that takes too long.
  const stop = new Promise((_, fail) => {
    timers.push(setInterval(() => {
      if (page?.problems.length) fail(new Error(`the console: ${page.problems.join('\n  ')}`));
    }, 100));
    timers.push(setTimeout(() => fail(new Error(`the run took over ${WHOLE_RUN_MS / 1000} s`)), WHOLE_RUN_MS));
  });
  const playing = (async () => {
    browser = await launchChromium({ executable: chromium });
    page = await openPage(browser);
    await play(`${site.url}gorbin.html`);
  })();
  // Whichever loses the race ends unheard.
  playing.catch(() => {});
  stop.catch(() => {});
  await Promise.race([playing, stop]);
  check(page.problems.length === 0, `the console: ${page.problems.join('\n  ')}`);
} catch (e) {
  failure = e;
} finally {
  timers.forEach(clearTimeout);
}

if (failure) {
  console.log(`FAILED: ${failure.message}`);
  if (page) {
    for (const p of page.problems) if (!failure.message.includes(p)) console.log(`  ${p}`);
    try {
      const file = join(outDir, 'browser-test-failure.png');
      writeFileSync(file, await page.screenshot());
      console.log(`screenshot: ${file}`);
    } catch (e) { console.log(`no screenshot: ${e.message}`); }
  }
  if (browser) {
    const file = join(outDir, 'chromium.log');
    writeFileSync(file, browser.log());
    console.log(`chromium's output, the end (all of it in ${file}):\n${browser.log().trimEnd().split('\n').slice(-15).join('\n')}`);
  }
}
if (browser) await browser.close();
await site.close();
console.log(`${failure ? 'failed' : 'passed'} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(failure ? 1 : 0);
