// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build against its budgets, beside the native build on the same machine
// (docs/performance.md, "Browser"): the site's sizes (and gzipped, as a host serves them), the
// time from navigation start to the first drawn frame in headless chromium with a fresh profile
// each load, and gorbin-bench's scenes step by step natively, in node and in chromium.
//
//   node tools/web/measure.mjs [--native build] [--web build-web] [--loads 7] [--runs 5]
//                              [--steps N] [--json out.json] [SCENE...]
//
// A measuring tool, run by hand: it builds gorbin-bench-steps in both builds if needed, serves
// the site and the bench page itself on 127.0.0.1 (the bench cross-origin isolated, for the
// browser's finer clock) and drives Debian's chromium over --remote-debugging-pipe.
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchChromium, openPage } from './drive-page.mjs';
import { serveSite } from './serve-site.mjs';

const top = resolve(new URL('../..', import.meta.url).pathname);
const options = { native: join(top, 'build'), web: join(top, 'build-web'), loads: 7, runs: 5, steps: 0, json: '' };
const scenes = [];
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i++) {
  const name = argv[i].replace(/^--/, '');
  if (argv[i].startsWith('--') && name in options) options[name] = argv[++i];
  else if (argv[i].startsWith('--')) { console.error(`measure: unknown option ${argv[i]}`); process.exit(2); }
  else scenes.push(argv[i]);
}
for (const key of ['loads', 'runs', 'steps']) options[key] = Number(options[key]);
options.native = resolve(options.native);
options.web = resolve(options.web);
const site = join(options.web, 'site'), benchDir = join(options.web, 'bench');
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };
const results = { machine: {}, sizes: {}, firstFrame: {}, steps: {} };

function build(dir, targets) {
  const r = spawnSync('cmake', ['--build', dir, '-j2', '--target', ...targets], { stdio: ['ignore', 'ignore', 'inherit'] });
  if (r.status !== 0) throw new Error(`building ${targets.join(' ')} in ${dir} failed`);
}

// ---- sizes -------------------------------------------------------------------------------------

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? filesUnder(join(dir, e.name)) : [join(dir, e.name)]);
}

function sizes() {
  // Level 6, the usual default of a host's gzip (nginx's gzip_comp_level is 1, Apache's 6).
  const groups = new Map();
  for (const file of filesUnder(site)) {
    const rel = file.slice(site.length + 1);
    const group = rel.startsWith('help/') ? 'help/' : ['gorbin-page.js', 'gorbin.css'].includes(rel) ? 'page files' : rel;
    const bytes = readFileSync(file);
    const g = groups.get(group) ?? { files: 0, bytes: 0, gzip: 0 };
    g.files++; g.bytes += bytes.length; g.gzip += gzipSync(bytes, { level: 6 }).length;
    groups.set(group, g);
  }
  const total = { files: 0, bytes: 0, gzip: 0 };
  for (const g of groups.values()) { total.files += g.files; total.bytes += g.bytes; total.gzip += g.gzip; }
  const zip = join(options.web, 'gorbin-web.zip');
  return { ...Object.fromEntries(groups), total, zip: existsSync(zip) ? statSync(zip).size : null };
}

// ---- serving and driving -----------------------------------------------------------------------

// The bench page: gorbin-bench-steps.js with the scenes and steps of its address; its JSON lines
// land in window.benchLines, and window.benchDone says it has ended (its exit status).
const benchPage = `<!doctype html><html><head><meta charset="utf-8"><title>gorbin-bench-steps</title></head><body>
<script>
const query = new URLSearchParams(location.search);
window.benchLines = [];
var Module = {
  arguments: ['--data', '/Data', '--rounds', query.get('rounds'), ...(query.get('steps') ? ['--steps', query.get('steps')] : []), ...query.getAll('scene')],
  print: (t) => { if (t.startsWith('{')) window.benchLines.push(JSON.parse(t)); },
  printErr: (t) => console.warn(t),
  onExit: (status) => { window.benchDone = { status }; },
  onAbort: (what) => { window.benchDone = { status: -1, what: String(what) }; },
};
</script><script src="gorbin-bench-steps.js"></script></body></html>`;

// Cross-origin isolated: the browser's clock then has 5 us steps instead of 100 us.
const isolated = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };

// A fresh chromium with a profile of its own (a cold cache), one page open in it.
async function openChromium() {
  const browser = await launchChromium();
  const page = await openPage(browser);
  return {
    page,
    async until(expression, timeoutMs) {
      const value = await page.until(expression, timeoutMs);
      if (!value) throw new Error(`timed out waiting for ${expression}`);
      return value;
    },
    close: () => browser.close(),
  };
}

// Milliseconds from navigation start to the page's first drawn frame, one fresh browser a load.
async function firstFrame(origins) {
  const times = [];
  for (let i = 0; i < options.loads; i++) {
    const browser = await openChromium();
    try {
      await browser.page.load(`${origins.site}gorbin.html`);
      times.push(await browser.until('window.gorbin && window.gorbin.page.firstFrameAt', 30000));
    } finally { await browser.close(); }
  }
  return { loads: times, median: median(times), worst: Math.max(...times) };
}

// ---- the scenes' steps -------------------------------------------------------------------------

function runProgram(command, args) {
  const r = spawnSync(command, args, { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${command} failed: ${r.stderr}`);
  return r.stdout.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
}

// Two rounds, the second kept: by then the JIT has compiled the hot code fully, as in a page
// played for a while.
const rounds = 2;
const sceneArgs = () => ['--rounds', String(rounds), ...(options.steps ? ['--steps', String(options.steps)] : []), ...scenes];
const runs = {
  native: async () => runProgram(join(options.native, 'gorbin-bench-steps'), ['--data', join(options.native, 'Data'), ...sceneArgs()]),
  node: async () => runProgram(process.execPath, [join(benchDir, 'gorbin-bench-steps-node.js'), '--data', join(options.web, 'Data'), ...sceneArgs()]),
  chromium: async (origins) => {
    const browser = await openChromium();
    try {
      const query = new URLSearchParams([['rounds', rounds], ...(options.steps ? [['steps', options.steps]] : []), ...scenes.map((s) => ['scene', s])]);
      await browser.page.load(`${origins.bench}steps.html?${query}`);
      const done = await browser.until('window.benchDone', 600000);
      if (done.status !== 0) throw new Error(`the bench page ended with ${JSON.stringify(done)}`);
      if (!(await browser.page.evaluate('self.crossOriginIsolated'))) throw new Error('the bench page is not cross-origin isolated');
      return await browser.page.evaluate('window.benchLines');
    } finally { await browser.close(); }
  },
};

// ---- the report --------------------------------------------------------------------------------

const kb = (b) => (b / 1024).toFixed(1);
function report() {
  console.log(`\nSizes (KiB, gzip level 6):`);
  for (const [name, g] of Object.entries(results.sizes)) {
    if (name === 'zip') continue;
    console.log(`  ${name.padEnd(12)} ${String(g.files).padStart(4)} files ${kb(g.bytes).padStart(9)} ${kb(g.gzip).padStart(9)}`);
  }
  if (results.sizes.zip) console.log(`  gorbin-web.zip ${kb(results.sizes.zip)}`);
  const ff = results.firstFrame;
  console.log(`\nFirst drawn frame since navigation start, ${ff.loads.length} fresh loads: median ${ff.median.toFixed(0)} ms, worst ${ff.worst.toFixed(0)} ms`);
  console.log(`  (${ff.loads.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`\nTick + draw per step, wall clock, median over ${options.runs} runs of each run's mean (median) in us:`);
  console.log(`  ${'scene'.padEnd(24)} ${'native'.padStart(15)} ${'node'.padStart(15)} ${'chromium'.padStart(15)}  chromium/native`);
  for (const [scene, by] of Object.entries(results.steps)) {
    const cell = (w) => (by[w] ? `${by[w].mean.toFixed(1)} (${by[w].median.toFixed(1)})` : '-').padStart(15);
    const ratio = by.native && by.chromium ? (by.chromium.mean / by.native.mean).toFixed(2) : '-';
    console.log(`  ${scene.padEnd(24)} ${cell('native')} ${cell('node')} ${cell('chromium')}  ${ratio}`);
  }
}

build(options.native, ['gorbin-bench-steps']);
build(options.web, ['gorbin-web', 'gorbin-bench-steps', 'gorbin-bench-steps-node']);
results.machine = { loadBefore: readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ') };
results.sizes = sizes();
writeFileSync(join(benchDir, 'steps.html'), benchPage);
const servers = [await serveSite(site), await serveSite(benchDir, 0, { headers: isolated })];
const origins = { site: servers[0].url, bench: servers[1].url };
try {
  results.firstFrame = await firstFrame(origins);
  // Interleaved, so that a busy spell of the shared machine falls on every side alike.
  const samples = {};
  for (let r = 0; r < options.runs; r++) {
    for (const [where, run] of Object.entries(runs)) {
      for (const line of (await run(origins)).filter((l) => l.round === rounds)) {
        ((samples[line.scene] ??= {})[where] ??= []).push(line);
      }
    }
  }
  for (const [scene, by] of Object.entries(samples)) {
    results.steps[scene] = Object.fromEntries(Object.entries(by).map(([where, lines]) => [where, {
      mean: median(lines.map((l) => l.mean_us)), median: median(lines.map((l) => l.median_us)),
      p99: median(lines.map((l) => l.p99_us)), steps: lines[0].steps, sprites: lines[0].sprites, runs: lines,
    }]));
  }
} finally { await Promise.all(servers.map((s) => s.close())); }
results.machine.loadAfter = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
report();
if (options.json) writeFileSync(options.json, JSON.stringify(results, null, 1));
