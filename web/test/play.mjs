// The game's page in headless Chromium, as scripts/test-web drives it (node play.mjs --help).
//
// Four visits to the page, in one browser profile, so that each finds what the ones before it
// saved in the browser's IndexedDB:
//   1. a first launch: the agreement popup is tapped away with a browser touch, the lobby is
//      pictured;
//   2. the lobby's still frame at the fixed frame time (offscreen), compared with the native
//      offscreen one within 2/255 a channel (but for the few edge pixels two rasterisers split);
//   3. stage 1 played with the solver's touches (offscreen, as the native reference run) to the
//      result screen, with the native run's outcome; a flight is pictured on the way;
//   4. a reload: the save is found (stage 1 cleared, so the lobby of stage 2 opens), and the frame
//      rate is measured on the page's own clock.
// Exits 0 when every check holds; each failed check is one line naming what was expected.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import os from 'node:os';

const opts = Object.fromEntries(process.argv.slice(2).map((a) => {
  const m = a.match(/^--([a-z-]+)=(.*)$/);
  if (!m) { console.error(`play.mjs: ${a}: expected --name=value`); process.exit(2); }
  return [m[1], m[2]];
}));
for (const need of ['page', 'playwright', 'chromium', 'script', 'reference', 'out', 'seconds', 'lobby-reference', 'lobby-seconds']) {
  if (!opts[need]) {
    console.error(`play.mjs: --${need} is missing
usage: node play.mjs --page=BUILD-WEB --playwright=MODULE-DIR --chromium=BIN --script=STAGE1.json --reference=NATIVE.png --seconds=GAME-SECONDS
       --lobby-reference=NATIVE.png --lobby-seconds=GAME-SECONDS --out=DIR [--tolerance=2]`);
    process.exit(2);
  }
}
const tolerance = Number(opts.tolerance ?? 2);
const { chromium } = await import(path.join(opts.playwright, 'index.mjs'));
fs.mkdirSync(opts.out, { recursive: true });

// ---- A PNG reader: 8-bit RGB or RGBA, not interlaced (what the game and the browser write) ----
function readPng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < bytes.length) {
    const len = bytes.readUInt32BE(pos), type = bytes.toString('ascii', pos + 4, pos + 8);
    const data = bytes.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace) throw new Error(`unsupported PNG (depth ${depth}, colour ${colour}, interlace ${interlace})`);
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 4; k++) out[(y * width + x) * 4 + k] = k < channels ? row[x * channels + k] : 255;
    }
    [prev, row] = [row, prev];
  }
  return { width, height, rgba: out };
}

/// The largest difference of any channel, and how many pixels differ by more than the tolerance.
function compare(a, b) {
  if (a.width !== b.width || a.height !== b.height) return { sizeMismatch: true, maxDiff: 255, over: a.width * a.height };
  let maxDiff = 0, over = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    let d = 0;
    for (let k = 0; k < 3; k++) d = Math.max(d, Math.abs(a.rgba[i + k] - b.rgba[i + k]));
    maxDiff = Math.max(maxDiff, d);
    if (d > tolerance) over++;
  }
  return { maxDiff, over };
}

// ---- The page and the test's files, served on the loopback only -------------------------------
const files = { 'stage1.json': opts.script };
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = files[name] ?? (name.includes('..') ? null : path.join(opts.page, name));
  if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

const failures = [];
const check = (ok, what) => { console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`); if (!ok) failures.push(what); };
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ragswing-web-profile-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: opts.chromium, headless: true, viewport: { width: 540, height: 960 }, hasTouch: true,
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'],
});
const page = browser.pages()[0] ?? await browser.newPage();
let log = [], logTimes = [];
page.on('console', (m) => { log.push(m.text()); logTimes.push(Date.now()); });
page.on('pageerror', (e) => { log.push(`page error: ${e.message}`); logTimes.push(Date.now()); });

/// Waits until the game has logged a line matching `pattern` in this visit; false on a time-out.
async function waitForLog(pattern, timeoutMs) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (log.some((l) => pattern.test(l))) return true;
    await new Promise((r) => setTimeout(r, 50));
  }
  return false;
}

/// One visit: the page with these arguments, until the game writes its run report.
async function visit(name, args, fetch, during) {
  log = []; logTimes = [];
  const url = `${base}index.html?args=${encodeURIComponent(`--size 540x960 --report /tmp/report.json ${args}`)}` +
    (fetch ? `&fetch=${fetch}` : '');
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.saveReady, null, { timeout: 60000 });
  if (during) await during();
  const done = await page.waitForFunction(() => {
    try { return FS.analyzePath('/tmp/report.json').exists; } catch (e) { return false; }
  }, null, { timeout: 180000, polling: 250 }).then(() => true, () => false);
  fs.writeFileSync(path.join(opts.out, `${name}.log`), log.join('\n') + '\n');
  if (!done) { check(false, `${name}: the run ended and wrote its report (log: ${name}.log)`); return null; }
  const report = JSON.parse(await page.evaluate(() => FS.readFile('/tmp/report.json', { encoding: 'utf8' })));
  // The save is in the browser's database before the next visit.
  await page.evaluate(() => new Promise((resolve) => { Module.persistSave(); const t = Date.now(); const w = () => (Module.savedAt > t ? resolve() : setTimeout(w, 50)); w(); }));
  report.pageSeconds = (Date.now() - started) / 1000;
  return report;
}

try {
  // 1. First launch: agree, then the lobby, pictured while the game runs (a page whose game has
  // ended shows nothing).
  // The popup's button is tapped as a player's finger does: a browser touch on the canvas, which
  // SDL turns into finger events (the I AGREE button is 653 pixels from the top at 540x960).
  let lobbyShot = false, tapped = false;
  const first = await visit('first-launch', '--seed 1 --seconds 7', null, async () => {
    if (await waitForLog(/every manager is ready/, 60000)) {
      await page.waitForTimeout(2500);  // the popup takes taps once it has opened
      await page.touchscreen.tap(270, 653);
      tapped = true;
    }
    if (tapped && await waitForLog(/stage 1 .*in the lobby/, 30000)) {
      await page.waitForTimeout(800);  // the popup's closing and the lobby's opening
      await page.screenshot({ path: path.join(opts.out, 'lobby.png') });
      lobbyShot = true;
    }
  });
  if (first) {
    check(first.waitingForAgreement === false, 'first launch: a touch on I AGREE accepted the agreement');
    check(lobbyShot, 'first launch: the lobby of stage 1 opened (pictured as lobby.png)');
  }

  // 2. The lobby's still frame at the fixed frame time, before any touch, against the native one.
  const still = await visit('lobby-frame', `--offscreen --seed 1 --seconds ${opts['lobby-seconds']} --screenshot /tmp/lobby.png`);
  if (still) {
    const png = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/tmp/lobby.png'))));
    fs.writeFileSync(path.join(opts.out, 'lobby-frame.png'), png);
    // The page draws with Chromium's SwiftShader, the native run with Mesa's llvmpipe: the two
    // rasterisers decide a few pixels on triangle edges apart (a thin stem, a fence rail: a
    // pixel in or out), while everything else is within 2/255. So: at most one pixel in a
    // thousand past the tolerance, each of them counted in the line.
    const diff = compare(readPng(png), readPng(fs.readFileSync(opts['lobby-reference'])));
    const pixels = 540 * 960, edgeShare = diff.over / pixels;
    check(!diff.sizeMismatch && edgeShare <= 0.001,
      `the lobby's frame matches the native one within ${tolerance}/255 but for edge pixels (${diff.over} of ${pixels} past it, ${(edgeShare * 100).toFixed(3)} %; largest difference ${diff.maxDiff})`);
  }

  // 3. Stage 1 with the solver's touches, pictured in flight and compared at the end. The page is
  // pictured every few tenths of a second; the flight's picture is the one taken 1.6 s before
  // the game says the stage is cleared (its flight lasts about two seconds).
  const shots = [];
  let running = true;
  const play = await visit('stage1', `--offscreen --seed 1 --seconds ${opts.seconds} --script /fetched/stage1.json --screenshot /tmp/end.png`, 'stage1.json', async () => {
    (async () => {
      while (running) {
        try { shots.push({ at: Date.now(), png: await page.screenshot() }); } catch (e) { break; }
        await new Promise((r) => setTimeout(r, 200));
      }
    })();
  });
  running = false;
  const cleared = log.findIndex((l) => /stage 1: cleared/.test(l));
  if (play) {
    const attempt = (play.attempts ?? [])[0] ?? {};
    check(attempt.stage === 1 && attempt.result === 'success', `stage 1: played to the result screen (attempt: ${JSON.stringify(attempt)})`);
    const png = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/tmp/end.png'))));
    fs.writeFileSync(path.join(opts.out, 'stage1-end.png'), png);
    // Not a check: the ragdoll's flight is chaotic, and the page's libm and Bullet (built to wasm)
    // round a few last bits apart from the native ones, so the end pose and the camera drift a
    // little while the outcome (cleared, the flight's length) stays the same.
    const diff = compare(readPng(png), readPng(fs.readFileSync(opts.reference)));
    console.log(`info stage 1's last frame against the native one: largest difference ${diff.maxDiff}, ${diff.over} pixels over ${tolerance}/255`);
    const native = JSON.parse(fs.readFileSync(path.join(path.dirname(opts.reference), 'report.json'), 'utf8')).attempts?.[0] ?? {};
    check(attempt.result === native.result && Math.abs((attempt.flightTime ?? 0) - (native.flightTime ?? 0)) < 0.25,
      `stage 1: the same outcome as the native run (native: ${native.result}, ${native.flightTime} s of flight)`);
    if (cleared >= 0 && shots.length) {
      const at = logTimes[cleared] - 1600;
      const best = shots.reduce((a, b) => (Math.abs(b.at - at) < Math.abs(a.at - at) ? b : a));
      fs.writeFileSync(path.join(opts.out, 'flight.png'), best.png);
    }
  }

  // 4. A reload finds the save, and plays on in a window's own clock: the frame rate is measured
  // there (the page's animation frames pace the loop; 60 a second is the target).
  const again = await visit('reload', '--seed 1 --seconds 8 --script /fetched/stage1.json', 'stage1.json');
  if (again) {
    check(log.some((l) => /every manager is ready; stage 2/.test(l)), 'reload: the save was found (stage 1 cleared, the lobby of stage 2)');
    check(again.waitingForAgreement !== true, 'reload: the agreement was kept');
    const fps = again.frames / again.wallSeconds;
    console.log(`frame rate: ${again.frames} frames in ${again.wallSeconds.toFixed(2)} s: ${fps.toFixed(1)} frames per second (${(1000 / fps).toFixed(2)} ms a frame)`);
    fs.writeFileSync(path.join(opts.out, 'frame-rate.json'), JSON.stringify({ frames: again.frames, wallSeconds: again.wallSeconds, fps }, null, 1) + '\n');
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(failures.length ? `${failures.length} browser checks failed` : 'every browser check passed');
process.exit(failures.length ? 1 : 0);
