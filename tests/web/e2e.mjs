// The page end to end, in Debian's Chromium, headless, served on
// 127.0.0.1: each case chooses a file as a user does and checks the end
// state against the native tool's run on the same file (status, lines,
// files byte for byte). The page must make no request off its origin and
// log no console error. A screenshot of each end state is kept.
//
//   node e2e.mjs PAGE_DIR NATIVE_TOOL SAMPLE_MAKER FIXTURES OUT_DIR
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [pageDir, nativeTool, sampleMaker, fixtures, outDir] =
    process.argv.slice(2).map((p) => path.resolve(p));
if (!outDir) {
  console.error('usage: node e2e.mjs PAGE_DIR NATIVE_TOOL SAMPLE_MAKER ' +
                'FIXTURES OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'd88extract-web-'));

// The browser is the one on PATH (or CHROMIUM), never one downloaded.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (Debian: chromium)');
}

// The inputs, made with the project's sample and general tools.
function makeInputs() {
  const sample = path.join(scratch, 'sample.d88');
  execFileSync(sampleMaker, [sample]);
  const inputs = {sample};
  inputs.zip = path.join(scratch, 'sample.zip');
  execFileSync('zip', ['-q', '-j', inputs.zip, sample]);
  inputs.sevenZip = path.join(scratch, 'sample.7z');
  execFileSync('7z', ['a', '-bd', '-bso0', inputs.sevenZip, sample]);
  inputs.lzh = path.join(fixtures, 'lh5-level1.lzh');
  inputs.cut = path.join(scratch, 'cut.d88');
  const bytes = fs.readFileSync(sample);
  fs.writeFileSync(inputs.cut, bytes.subarray(0, bytes.length - 300000));
  // 60 disks: the sample's four, fifteen times over.
  inputs.sixty = path.join(scratch, 'sixty.d88');
  fs.writeFileSync(inputs.sixty, Buffer.concat(Array(15).fill(bytes)));
  inputs.notImage = path.join(scratch, 'notes.txt');
  fs.writeFileSync(inputs.notImage, 'not an image\n');
  // 100 MiB of zeros: over the bound of 96 MiB, a small zip.
  const zeros = path.join(scratch, 'big.d88');
  fs.writeFileSync(zeros, Buffer.alloc(100 * 1024 * 1024));
  inputs.tooLarge = path.join(scratch, 'big.zip');
  execFileSync('zip', ['-q', '-j', inputs.tooLarge, zeros]);
  fs.rmSync(zeros);
  return inputs;
}

// The native tool's run on `file` in a fresh folder: its status, both
// streams as one log in the run's order, and its files.
function nativeRun(file) {
  const dir = fs.mkdtempSync(path.join(scratch, 'native-'));
  const log = path.join(scratch, 'native.log');
  const fd = fs.openSync(log, 'w');
  const started = process.hrtime.bigint();
  const run = spawnSync(nativeTool, [file], {cwd: dir, stdio: ['ignore', fd, fd]});
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  fs.closeSync(fd);
  const files = {};
  for (const name of fs.readdirSync(dir).sort())
    files[name] = fs.readFileSync(path.join(dir, name));
  return {
    status: run.status,
    log: new TextDecoder('shift_jis').decode(fs.readFileSync(log)),
    files,
    ms,
  };
}

function unzip(bytes) {
  const dir = fs.mkdtempSync(path.join(scratch, 'zip-'));
  const zip = path.join(dir, 'files.zip');
  fs.writeFileSync(zip, bytes);
  execFileSync('unzip', ['-q', zip, '-d', path.join(dir, 'files')]);
  const files = {};
  for (const name of fs.readdirSync(path.join(dir, 'files')).sort())
    files[name] = fs.readFileSync(path.join(dir, 'files', name));
  return files;
}

function serve(root) {
  const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
  };
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => resolve(server)));
}

let failures = 0;
function check(condition, what) {
  if (!condition) {
    failures += 1;
    console.error(`FAIL ${what}`);
  }
}

function sameFiles(a, b) {
  const names = Object.keys(a);
  return names.length === Object.keys(b).length &&
      names.every((name) => b[name] && a[name].equals(b[name]));
}

// Chooses `file` on the page and waits for the run's end state.
async function choose(page, file) {
  await page.evaluate(() =>
    document.documentElement.removeAttribute('data-status'));
  const input = await page.$('input[type="file"]');
  await input.uploadFile(file);
  await page.waitForSelector('html[data-status]', {timeout: 120000});
  return page.evaluate(async () => {
    const link = document.querySelector('a#download[download]');
    let zip = null;
    if (link && link.href) {
      const buffer = await (await fetch(link.href)).arrayBuffer();
      zip = Array.from(new Uint8Array(buffer));
    }
    return {
      status: Number(document.documentElement.dataset.status),
      memory: Number(document.documentElement.dataset.memory),
      log: document.getElementById('log').textContent,
      zip,
    };
  });
}

async function main() {
  const inputs = makeInputs();
  const server = await serve(pageDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const args = ['--headless=new', '--disable-gpu', '--disable-quic',
    '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium starts as root only without its sandbox; users are not root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    args,
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
  });
  console.log(`browser: ${await browser.version()}`);
  const page = await browser.newPage();
  const offOrigin = [];
  const consoleErrors = [];
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(origin) && !url.startsWith('blob:') &&
        !url.startsWith('data:'))
      offOrigin.push(url);
  });
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  await page.goto(origin + '/', {waitUntil: 'load'});

  const cases = [
    ['the sample image', inputs.sample],
    ['its zip', inputs.zip],
    ['a 7z of it', inputs.sevenZip],
    ['an LZH', inputs.lzh],
    ['a cut image', inputs.cut],
    ['an image of 60 disks', inputs.sixty],
    ['a file that is no image', inputs.notImage],
    ['an archive over the bound', inputs.tooLarge],
    // The same page again: a second file starts a fresh run.
    ['a second file after the first', inputs.zip],
  ];
  for (const [what, file] of cases) {
    const started = Date.now();
    const result = await choose(page, file);
    const expected = nativeRun(file);
    console.log(`${what}: status ${result.status}, ` +
                `${Object.keys(expected.files).length} files, ` +
                `${Date.now() - started} ms (native ${expected.ms.toFixed(1)} ` +
                `ms), the worker's memory ` +
                `${(result.memory / 1048576).toFixed(1)} MiB`);
    check(result.status === expected.status,
          `${what}: status ${result.status}, native ${expected.status}`);
    check(result.log === expected.log, `${what}: lines\n${result.log}\n` +
          `native:\n${expected.log}`);
    const files = result.zip ? unzip(Buffer.from(result.zip)) : {};
    check(sameFiles(files, expected.files), `${what}: the zip's files`);
    await page.screenshot({
      path: path.join(outDir, what.replace(/[^a-z0-9]+/gi, '-') + '.png'),
      fullPage: true,
    });
  }
  // A browser whose language is Japanese gets the page in Japanese.
  const japanese = await browser.newPage();
  await japanese.evaluateOnNewDocument(() =>
    Object.defineProperty(navigator, 'language', {get: () => 'ja-JP'}));
  await japanese.goto(origin + '/', {waitUntil: 'load'});
  const shown = await japanese.evaluate(() => ({
    lang: document.documentElement.lang,
    privacy: document.getElementById('privacy').textContent,
  }));
  check(shown.lang === 'ja' && shown.privacy.includes('送りません'),
        `the page in Japanese: ${JSON.stringify(shown)}`);
  await japanese.close();
  check(offOrigin.length === 0, `requests off the origin: ${offOrigin}`);
  check(consoleErrors.length === 0, `console errors: ${consoleErrors}`);
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
  if (failures > 0) {
    console.error(`${failures} checks failed`);
    process.exit(1);
  }
  console.log(`all ${cases.length} cases passed`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
