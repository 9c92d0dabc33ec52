// The page end to end, in Debian's Chromium, headless, served on
// 127.0.0.1: each case chooses a file as a user does and checks the end
// state against the native tool's run on the same file (status, lines,
// files byte for byte). The page must make no request off its origin and
// log no console error. A screenshot of each end state is kept. Where the
// files hold dumps of one disk, the page's files are those of the native
// tool on what `d88 merge` makes of the dumps.
//
//   node e2e.mjs PAGE_DIR NATIVE_TOOL SAMPLE_MAKER CASE_MAKER FIXTURES OUT_DIR
//       D88_COMMAND
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [pageDir, nativeTool, sampleMaker, caseMaker, fixtures, outDir,
  d88Command] = process.argv.slice(2).map((p) => path.resolve(p));
if (!d88Command) {
  console.error('usage: node e2e.mjs PAGE_DIR NATIVE_TOOL SAMPLE_MAKER ' +
                'CASE_MAKER FIXTURES OUT_DIR D88_COMMAND');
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

// The inputs, made with the project's image builder and general tools.
function makeInputs() {
  const sample = path.join(scratch, 'sample.d88');
  execFileSync(sampleMaker, [sample]);
  const cases = path.join(scratch, 'cases');
  fs.mkdirSync(cases);
  execFileSync(caseMaker, [cases]);
  const inputs = {sample};
  for (const name of ['system', 'scenario', 'campaign', 'damaged',
    'damaged-2', 'damaged-3', 'other-size', 'foreign', 'sixty-three'])
    inputs[name] = path.join(cases, name + '.d88');
  inputs.zip = path.join(scratch, 'sample.zip');
  execFileSync('zip', ['-q', '-j', inputs.zip, sample]);
  inputs.sevenZip = path.join(scratch, 'sample.7z');
  execFileSync('7z', ['a', '-bd', '-bso0', inputs.sevenZip, sample]);
  inputs.lzh = path.join(fixtures, 'lh5-level1.lzh');
  inputs.sjisLzh = path.join(fixtures, 'lh0-level0-sjis-name.lzh');
  // The same with NEC's circled one (87 40) for its first character, which
  // only code page 932 holds: a level-0 header's checksum is the sum of
  // its bytes behind the first two.
  const lzh = Buffer.from(fs.readFileSync(inputs.sjisLzh));
  const at = lzh.indexOf(Buffer.from([0x83, 0x56]), 22);
  lzh[at] = 0x87;
  lzh[at + 1] = 0x40;
  lzh[1] = lzh.subarray(2, 2 + lzh[0]).reduce((sum, b) => sum + b, 0) & 0xff;
  inputs.necLzh = path.join(scratch, 'nec-name.lzh');
  fs.writeFileSync(inputs.necLzh, lzh);
  // One image per disk, as users keep a set.
  inputs.perDisk = path.join(scratch, 'set.zip');
  execFileSync('zip', ['-q', '-j', inputs.perDisk, inputs.system,
    inputs.scenario, inputs.campaign]);
  inputs.tarGz = path.join(scratch, 'set.tar.gz');
  execFileSync('tar', ['-czf', inputs.tarGz, '-C', cases, 'system.d88',
    'scenario.d88']);
  const bytes = fs.readFileSync(sample);
  // Cut inside the campaign disk, before its identification sector.
  inputs.cut = path.join(scratch, 'cut.d88');
  fs.writeFileSync(inputs.cut, bytes.subarray(0, bytes.length - 300000));
  for (const [name, copies] of [['sixty', 15], ['sixty-four', 16],
    ['sixty-eight', 17], ['large', 102]]) {
    inputs[name] = path.join(scratch, name + '.d88');
    fs.writeFileSync(inputs[name], Buffer.concat(Array(copies).fill(bytes)));
  }
  inputs.notImage = path.join(scratch, 'notes.txt');
  fs.writeFileSync(inputs.notImage, 'not an image\n');
  // A zip that holds no image: a readme and a picture.
  const readme = path.join(scratch, 'README.txt');
  fs.writeFileSync(readme, 'read me\n');
  const png = path.join(scratch, 'cover.png');
  fs.writeFileSync(png, Buffer.from('89504e470d0a1a0a0000000d49484452',
                                    'hex'));
  inputs.png = png;
  inputs.noImageZip = path.join(scratch, 'extras.zip');
  execFileSync('zip', ['-q', '-j', inputs.noImageZip, readme, png]);
  inputs.empty = path.join(scratch, 'empty.d88');
  fs.writeFileSync(inputs.empty, '');
  inputs.markup = path.join(scratch, '<i>x.d88');
  fs.copyFileSync(inputs.system, inputs.markup);
  // 100 MiB of zeros: over the bound of 96 MiB, a small zip.
  const zeros = path.join(scratch, 'big.d88');
  fs.writeFileSync(zeros, Buffer.alloc(100 * 1024 * 1024));
  inputs.tooLarge = path.join(scratch, 'big.zip');
  execFileSync('zip', ['-q', '-j', inputs.tooLarge, zeros]);
  fs.rmSync(zeros);
  // Names of one long word, as a phone must wrap them: a cut image, a
  // file that is no image, disks of other software, two dumps to merge.
  const long = path.join(scratch, 'long');
  fs.mkdirSync(long);
  const word = 'averylongnamewithnospaceorhyphenthatrunsoffaphonesscreen';
  inputs.longNames = [['cut', inputs.cut], ['notes.txt', inputs.notImage],
    ['foreign', inputs.foreign], ['dump', inputs.damaged],
    ['dump2', inputs['damaged-2']]].map(([name, from]) => {
    const to = path.join(long, `${word}_${name}${name.includes('.') ?
      '' : '.d88'}`);
    fs.copyFileSync(from, to);
    return to;
  });
  return inputs;
}

// The native tool's runs on `files`, one after another in one fresh
// folder: the highest status, both streams as one log in the runs' order,
// and the files left in the folder.
function nativeRun(files) {
  const dir = fs.mkdtempSync(path.join(scratch, 'native-'));
  const log = path.join(scratch, 'native.log');
  const fd = fs.openSync(log, 'w');
  const started = process.hrtime.bigint();
  let status = 0;
  for (const file of files) {
    const run = spawnSync(nativeTool, [file], {cwd: dir,
                                               stdio: ['ignore', fd, fd]});
    status = Math.max(status, run.status);
  }
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  fs.closeSync(fd);
  const written = {};
  for (const name of fs.readdirSync(dir).sort())
    written[name] = fs.readFileSync(path.join(dir, name));
  return {
    status,
    log: new TextDecoder('shift_jis').decode(fs.readFileSync(log)),
    files: written,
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

// The .wasm that the page under /held/ asks for comes once held.release()
// is called; held.arm() holds it back again.
const held = {
  arm() {
    this.waiting = new Promise((resolve) => {
      this.release = resolve;
    });
  },
};
held.arm();

function send(root, name, broken, response) {
  const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
  };
  const file = path.join(root, name === '/' ? 'index.html' : name);
  if (!file.startsWith(root) || !fs.existsSync(file) ||
      (broken && file.endsWith('.wasm'))) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {
    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
  });
  fs.createReadStream(file).pipe(response);
}

function serve(root) {
  // Under /broken/ the same page lacks its .wasm, as a copy made in part
  // would; under /held/ it is held back (above).
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(
        new URL(request.url, 'http://127.0.0.1').pathname);
    const broken = name.startsWith('/broken/');
    if (broken) name = name.slice('/broken'.length);
    if (name.startsWith('/held/')) {
      name = name.slice('/held'.length);
      if (name.endsWith('.wasm')) {
        held.waiting.then(() => send(root, name, false, response));
        return;
      }
    }
    send(root, name, broken, response);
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

// What the page shows once its run has ended.
function endState() {
  return (async () => {
    const link = document.querySelector('a#download[download]');
    let zip = null;
    if (link && link.href && !link.hidden) {
      const buffer = await (await fetch(link.href)).arrayBuffer();
      zip = Array.from(new Uint8Array(buffer));
    }
    const summary = document.getElementById('summary');
    const box = summary.getBoundingClientRect();
    const lines = [...document.querySelectorAll('#log .line')];
    return {
      status: document.documentElement.dataset.status,
      memory: Number(document.documentElement.dataset.memory),
      progress: Number(document.documentElement.dataset.progress || 0),
      log: lines.map((l) => l.querySelector('.text').textContent + '\n')
          .join(''),
      severities: lines.map((l) => l.dataset.severity),
      english: lines.map((l) => {
        const english = l.querySelector('.english');
        return english ? english.textContent : null;
      }),
      outcome: summary.dataset.outcome,
      // What a screen reader hears: the summary's name, each line's
      // severity, each figure's name.
      named: !!document.getElementById(summary.getAttribute('aria-labelledby'))
          ?.textContent && lines.every((l) =>
        l.querySelector('.severity').textContent.trim() !== '') &&
        [...document.querySelectorAll('#disks figure')].every((f) =>
          document.getElementById(f.getAttribute('aria-labelledby'))
              ?.textContent),
      summary: summary.innerText,
      focused: document.activeElement === summary,
      inView: box.top > -2 && box.top < window.innerHeight,
      // Its focus outline (3 px, 2 px off it) is not cut by the top.
      outlineWhole: box.top >= 5 || window.scrollY === 0,
      saveInSummary: summary.contains(document.getElementById('save')),
      saveShown: getComputedStyle(document.getElementById('save')).display !==
          'none',
      disks: [...document.querySelectorAll('#disks [data-disk]')].map((d) => ({
        kind: d.dataset.kind, source: d.dataset.source,
        merged: d.dataset.merged === undefined ? null : Number(d.dataset.merged),
        files: d.dataset.files, marked: Number(d.dataset.marked),
        text: d.querySelector('figcaption').textContent,
        picture: !!d.querySelector('svg[role="img"][aria-label]'),
      })),
      // The pictures: the legend before them, the disks folded away, the
      // heading only with a disk, and the smallest cell in CSS px.
      legendFirst: document.querySelector('#disks > :first-child.legend') !==
          null,
      folded: document.querySelectorAll('#disks details figure').length,
      disksHeading: !document.getElementById('disks-title').hidden,
      cellPx: Math.min(...[...document.querySelectorAll('#disks svg.map')]
          .filter((m) => m.getBoundingClientRect().width > 0)
          .map((m) => m.getBoundingClientRect().width * 6 /
              m.viewBox.baseVal.width), 1e9),
      zip,
      zipName: link && !link.hidden ? link.getAttribute('download') : null,
      markup: document.querySelectorAll('main i').length,
    };
  })();
}

// Chooses `files` on the page and waits for the run's end state.
async function choose(page, files) {
  await page.evaluate(() =>
    document.documentElement.removeAttribute('data-status'));
  const input = await page.$('input[type="file"]');
  await input.uploadFile(...files);
  await page.waitForSelector('html[data-status]', {timeout: 120000});
  return page.evaluate(endState);
}

// Drops `file` on the page's body, away from the box, as a file manager
// does; true when the page kept the browser from opening it.
async function dropOnBody(page, file) {
  await page.evaluate(() =>
    document.documentElement.removeAttribute('data-status'));
  const data = fs.readFileSync(file).toString('base64');
  const prevented = await page.evaluate((name, data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], name));
    const over = new DragEvent('dragover', {dataTransfer: transfer,
                                            bubbles: true, cancelable: true});
    document.body.dispatchEvent(over);
    const drop = new DragEvent('drop', {dataTransfer: transfer,
                                        bubbles: true, cancelable: true});
    document.body.dispatchEvent(drop);
    return over.defaultPrevented && drop.defaultPrevented;
  }, path.basename(file), data);
  await page.waitForSelector('html[data-status]', {timeout: 120000});
  return {prevented, ...(await page.evaluate(endState))};
}

function shot(page, name, fullPage = true) {
  return page.screenshot({
    path: path.join(outDir, name.replace(/[^a-z0-9]+/gi, '-') + '.png'),
    fullPage,
  });
}

// What `d88 merge` makes of `dumps`: its status, and the merged image
// where it wrote one.
function nativeMerge(dumps) {
  const merged = path.join(fs.mkdtempSync(path.join(scratch, 'merge-')),
                           'merged.d88');
  const run = spawnSync(d88Command, ['merge', merged, ...dumps]);
  return {status: run.status, image: run.status === 2 ? null : merged};
}

// Compares the page's end state with the native runs on the same files.
// Files that are dumps of one disk (`merged`) are compared with the runs
// on them and then on their merge, whose files replace theirs; the set's
// status is then the merge's or its run's, or `merged.status` where given.
function compare(what, result, files, merged = null) {
  let expected = nativeRun(files);
  if (merged) {
    const made = nativeMerge(files);
    if (made.image) {
      expected = nativeRun([...files, made.image]);
      expected.status = Math.max(made.status, nativeRun([made.image]).status);
    }
    if (merged.status !== undefined) expected.status = merged.status;
  }
  check(result.status === String(expected.status),
        `${what}: status ${result.status}, native ${expected.status}`);
  check(result.log === expected.log, `${what}: lines\n${result.log}\n` +
        `native:\n${expected.log}`);
  const got = result.zip ? unzip(Buffer.from(result.zip)) : {};
  check(sameFiles(got, expected.files), `${what}: the zip's files`);
  check(result.outlineWhole, `${what}: the summary's outline cut at the top`);
  check(result.focused && result.inView && result.saveInSummary,
        `${what}: the summary in view (${result.inView}) and focused ` +
        `(${result.focused}), with the save buttons (${result.saveInSummary})`);
  check(result.markup === 0, `${what}: a name shown as markup`);
  check(result.named, `${what}: the summary, a line or a figure unnamed`);
  check(result.saveShown === Object.keys(expected.files).length > 0,
        `${what}: the save buttons shown (${result.saveShown}) for ` +
        `${Object.keys(expected.files).length} files`);
  return expected;
}

const kinds = (result) => result.disks.map((d) => d.kind).join(' ');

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
  const offOrigin = [];
  const consoleErrors = [];
  async function open(language, viewport, at = '/') {
    const page = await browser.newPage();
    if (language)
      await page.evaluateOnNewDocument((l) =>
        Object.defineProperty(navigator, 'language', {get: () => l}),
      language);
    await page.setViewport(viewport);
    page.on('request', (request) => {
      const url = request.url();
      if (!url.startsWith(origin) && !url.startsWith('blob:') &&
          !url.startsWith('data:'))
        offOrigin.push(url);
    });
    page.on('console', (message) => {
      if (message.type() === 'error' && at !== '/broken/')
        consoleErrors.push(message.text());
    });
    page.on('pageerror', (error) => consoleErrors.push(String(error)));
    await page.goto(origin + at, {waitUntil: 'load'});
    return page;
  }
  const desktop = {width: 1280, height: 800};
  const phone = {width: 390, height: 844, isMobile: true, hasTouch: true,
                 deviceScaleFactor: 3};
  const page = await open(null, desktop);

  // Each case: its files, the outcome the summary must give, the disks'
  // kinds in order, and a check of its own.
  const cases = [
    ['the sample image', [inputs.sample], 'complete',
      'other system scenario campaign', (r) =>
        r.disks[1].files === 'DRIVER MUS000 MUS001 MUS002 MUS003 MUS004 ' +
        'MUS005' && r.zipName === 'sample.zip' && r.legendFirst &&
        r.disks[1].text.includes('it gave DRIVER, MUS000, MUS001') &&
        r.severities.every((s) => s === 'info') &&
        r.english.includes('The system disk was recognised.')],
    ['its zip', [inputs.zip], 'complete', 'other system scenario campaign',
      (r) => r.disks[0].source === 'sample.zip/sample.d88'],
    ['a 7z of it', [inputs.sevenZip], 'complete', null, null],
    ['an LZH', [inputs.lzh], 'complete', 'scenario', null],
    ['an LZH whose member name is Shift_JIS', [inputs.sjisLzh], 'complete',
      'scenario', (r) => r.disks[0].source.endsWith('/シナリオ.d88')],
    ['an LZH whose member name holds a character of code page 932 alone',
      [inputs.necLzh], 'complete', 'scenario',
      (r) => r.disks[0].source.endsWith('/①ナリオ.d88')],
    ['a dump with a read error in DRIVER', [inputs.damaged], 'problems',
      'system', (r) => r.disks[0].marked === 1 &&
        r.summary.includes('DRIVER') && r.summary.includes('track 7') &&
        r.summary.includes('Not in the files chosen') &&
        r.severities.includes('problem') &&
        r.english.some((e) => e && e.startsWith('DRIVER has a sector'))],
    ['a cut image', [inputs.cut], 'problems', 'other system scenario other',
      (r) => r.summary.includes('MUS200 to MUS207') &&
        r.disks[3].text.includes('cut off before its identification sector')],
    ['disks of other software', [inputs.foreign], 'nothing',
      'other other other', (r) => r.summary.includes('3 disks') &&
        r.disks[0].text.includes('GAME DISK A') &&
        r.disks[0].text.includes('other bytes') &&
        r.disks[1].text.includes('no identification sector')],
    ['a PNG', [inputs.png], 'nothing', null,
      (r) => r.summary.includes('not a D88 image')],
    ['an empty file', [inputs.empty], 'nothing', '',
      (r) => r.summary.includes('empty.d88: The file is empty (0 bytes).')],
    ['a zip of a readme and a picture', [inputs.noImageZip], 'problems', '',
      (r) => r.summary.includes('Choose the D88 images themselves') &&
        !r.summary.includes('Unpack')],
    ['a file that is no image', [inputs.notImage], 'nothing', '',
      (r) => !r.disksHeading],
    ['a zip of one image per disk', [inputs.perDisk], 'complete',
      'system scenario campaign',
      (r) => r.disks[2].source === 'set.zip/campaign.d88'],
    ['three images chosen at once',
      [inputs.system, inputs.scenario, inputs.campaign], 'complete',
      'system scenario campaign', (r) =>
        r.summary.includes('system.d88, scenario.d88, campaign.d88') &&
        r.summary.includes('24 files') &&
        r.zipName === 'd88extract-files.zip'],
    ['a tar.gz', [inputs.tarGz], 'complete', 'system scenario',
      (r) => r.zipName === 'set.zip' && r.summary.includes('MUS200')],
    ['an image of 68 disks', [inputs['sixty-eight']], 'problems', null,
      (r) => r.disks.length === 64 && r.folded === 16 &&
        r.disks.slice(0, 48).every((d) => d.kind !== 'other') &&
        r.summary.includes('holds 68 disks: the tool reads the first 64 and ' +
                           'passed over the other 4') &&
        r.summary.includes('The files of the disks read came out complete') &&
        r.summary.includes('d88 split') &&
        !r.summary.includes('Check that this')],
    ['a name that looks like markup', [inputs.markup], 'complete', 'system',
      (r) => r.summary.includes('<i>x.d88')],
    ['an archive over the bound', [inputs.tooLarge], 'problems', '',
      (r) => r.summary.includes('96 MiB') && r.summary.includes('Unpack') &&
        !r.summary.includes('Not in the files chosen')],
    // Dumps of one disk in separate files, merged: each order, three, a
    // sector bad in every dump, and dumps of another layout left unmerged.
    ['two dumps of the system disk', [inputs.damaged, inputs['damaged-2']],
      'complete', 'system system system', (r) =>
        r.disks[0].merged === 1 && r.disks[1].merged === null &&
        r.summary.includes('DRIVER: 1 sector taken from damaged-2.d88') &&
        r.summary.includes('MUS003: as damaged.d88 holds it') &&
        !r.summary.includes('read error in'), {}],
    ['the two dumps the other way round', [inputs['damaged-2'],
      inputs.damaged], 'complete', 'system system system', (r) =>
      r.summary.includes('MUS003: 1 sector taken from damaged.d88') &&
        r.summary.includes('DRIVER: as damaged.d88 holds it') === false &&
        r.summary.includes('DRIVER: as damaged-2.d88 holds it'), {}],
    ['three dumps, two good reads in conflict', [inputs.damaged,
      inputs['damaged-2'], inputs['damaged-3']], 'problems',
    'system system system system', (r) =>
      r.disks[0].merged === 2 &&
        r.summary.includes('MUS000: track 17, sector 2 was read fine with ' +
                           'other bytes') &&
        r.summary.includes('another dump of the disk decides'), {}],
    ['two dumps failed in one sector', [inputs.damaged, inputs['damaged-3']],
      'problems', 'system system system', (r) =>
      r.summary.includes('DRIVER: track 7, sector 1 is bad in every dump'),
    {}],
    ['dumps of another layout', [inputs.system, inputs['other-size']],
      'problems', 'system system', (r) =>
      r.summary.includes('could not be merged') &&
        r.summary.includes('track 20, sector 1'), {status: 1}],
    // The same page again: a second file starts a fresh run.
    ['a second file after the first', [inputs.zip], 'complete', null, null],
  ];
  for (const [what, files, outcome, diskKinds, own, merged] of cases) {
    const started = Date.now();
    const result = await choose(page, files);
    const expected = compare(what, result, files, merged);
    console.log(`${what}: status ${result.status}, ` +
                `${Object.keys(expected.files).length} files, ` +
                `${Date.now() - started} ms (native ${expected.ms.toFixed(1)} ` +
                `ms), the worker's memory ` +
                `${(result.memory / 1048576).toFixed(1)} MiB`);
    check(result.outcome === outcome,
          `${what}: outcome ${result.outcome}, not ${outcome}`);
    if (diskKinds !== null)
      check(kinds(result) === diskKinds,
            `${what}: disks ${kinds(result)}, not ${diskKinds}`);
    if (own) check(own(result), `${what}: ${JSON.stringify(result.summary)} ` +
                   JSON.stringify(result.disks.slice(0, 4)));
    await shot(page, what);
  }

  // A drop on the page's body, away from the box, runs the file.
  const dropped = await dropOnBody(page, inputs.sample);
  check(dropped.prevented, 'a drop on the body: the browser would open it');
  compare('a drop on the body', dropped, [inputs.sample]);

  // A file chosen while a run goes gives its own run, and nothing of the
  // one given up.
  await page.evaluate(() =>
    document.documentElement.removeAttribute('data-status'));
  const input = await page.$('input[type="file"]');
  await input.uploadFile(inputs['sixty-eight']);
  await page.waitForSelector('#summary[data-outcome="running"]');
  const second = await choose(page, [inputs.system]);
  compare('a file chosen during a run', second, [inputs.system]);

  // Speed, after the first run: the tool is compiled once for the page.
  // The large one (142 MB, over the bound for reading from memory) is read
  // in place, and says how far it has read.
  for (const name of ['sixty-three', 'sixty-four', 'large']) {
    const started = Date.now();
    const result = await choose(page, [inputs[name]]);
    const ms = Date.now() - started;
    const expected = compare(name, result, [inputs[name]]);
    if (name === 'large')
      check(result.progress > 0, `${name}: no progress told`);
    const goal = 3 * expected.ms + 300;
    console.log(`bench ${name}: page ${ms} ms, native ` +
                `${expected.ms.toFixed(1)} ms, goal ${goal.toFixed(0)} ms` +
                (ms <= goal ? '' : ' (missed)'));
  }
  await page.close();

  // At phone size, in Japanese: the summary of a damaged dump is in view.
  const japanese = await open('ja-JP', phone);
  const ja = await choose(japanese, [inputs.damaged]);
  compare('in Japanese at phone size', ja, [inputs.damaged]);
  check(ja.outcome === 'problems' && ja.summary.includes('問題がありました') &&
        ja.english.every((e) => e === null),
        `in Japanese: ${JSON.stringify(ja.summary)}`);
  await shot(japanese, 'phone in Japanese, a damaged dump', false);
  await japanese.close();
  const english = await open(null, phone);
  const small = await choose(english, [inputs.cut]);
  compare('at phone size', small, [inputs.cut]);
  await shot(english, 'phone, a cut image', false);
  await english.close();

  // At phone sizes, in both languages, nothing runs off the screen: the
  // heading of a run under way (the tool's code held back until it is
  // measured), and the end state of every case and of names of one long
  // word.
  const width = () => document.documentElement.scrollWidth;
  let first = true;
  for (const size of [390, 320]) {
    for (const language of ['en-US', 'ja-JP']) {
      const where = `${size} px, ${language}`;
      const small = await open(language, {width: size, height: 844,
        isMobile: true, hasTouch: true, deviceScaleFactor: 3},
      first ? '/held/' : '/');
      // A touch screen is not told to drop files.
      const hint = await small.evaluate(() => getComputedStyle(
          document.querySelector('#drop .drop-hint')).display);
      check(hint === 'none', `${where}: the drop hint shown on touch`);
      const input = await small.$('input[type="file"]');
      await input.uploadFile(...inputs.longNames);
      await small.waitForSelector('#summary[data-outcome="running"]');
      const running = await small.evaluate(width);
      check(running <= size, `${where}: a run's heading is ${running} px wide`);
      await shot(small, `${where} running`, false);
      held.release();
      first = false;
      await small.waitForSelector('html[data-status]', {timeout: 120000});
      const sets = cases.map(([what, files]) => [what, files]).concat(
          inputs.longNames.slice(0, 3).map((f) => ['a long name', [f]]),
          [['long names merged', inputs.longNames.slice(3)]]);
      for (const [what, files] of sets) {
        const result = await choose(small, files);
        const measured = await small.evaluate(width);
        check(measured <= size,
              `${where}, ${what}: the page is ${measured} px wide`);
        check(result.cellPx >= 6 - 1e-6,
              `${where}, ${what}: cells of ${result.cellPx} px`);
        if (what.startsWith('long') || what === 'a long name')
          await shot(small, `${where} ${path.basename(files[0])}`);
      }
      await small.close();
    }
  }

  // The language asked for in the address wins over the browser's.
  const chosenLanguage = await open('en-US', desktop, '/?lang=ja');
  const japaneseTexts = await chosenLanguage.evaluate(() => ({
    lang: document.documentElement.lang,
    about: document.getElementById('about').textContent,
    hint: getComputedStyle(document.querySelector('#drop .drop-hint')).display,
  }));
  check(japaneseTexts.lang === 'ja' && japaneseTexts.about.includes('取り出します。') &&
        japaneseTexts.hint !== 'none',
        `?lang=ja: ${JSON.stringify(japaneseTexts)}`);
  await chosenLanguage.close();

  // A run given up: Cancel, while the tool is held back, ends it, and the
  // page runs the next file afresh.
  held.arm();
  const cancelling = await open(null, desktop, '/held/');
  const cancelInput = await cancelling.$('input[type="file"]');
  await cancelInput.uploadFile(inputs.sample);
  await cancelling.waitForSelector('#summary[data-outcome="running"]');
  await cancelling.click('#cancel');
  await cancelling.waitForSelector('html[data-status="cancelled"]');
  const cancelled = await cancelling.evaluate(() =>
    document.getElementById('summary').innerText);
  check(cancelled.includes('Cancelled') && cancelled.includes('sample.d88'),
        `a cancelled run: ${JSON.stringify(cancelled)}`);
  await shot(cancelling, 'a cancelled run', false);
  held.release();
  const afresh = await choose(cancelling, [inputs.system]);
  compare('a file after a cancelled run', afresh, [inputs.system]);
  await cancelling.close();

  // The page opened as a plain file, as after unzipping its package: it
  // says to serve its folder, and how.
  const plain = await browser.newPage();
  await plain.goto('file://' + path.join(pageDir, 'index.html'));
  const plainInput = await plain.$('input[type="file"]');
  await plainInput.uploadFile(inputs.sample);
  await plain.waitForSelector('html[data-status="start-failed"]');
  const served = await plain.evaluate(() =>
    document.getElementById('summary').innerText);
  check(served.includes('python3 -m http.server'),
        `a page opened as a file: ${JSON.stringify(served)}`);
  await shot(plain, 'a page opened as a file');
  await plain.close();

  // A page whose tool cannot load says so within 10 s.
  const broken = await open(null, desktop, '/broken/');
  const brokenInput = await broken.$('input[type="file"]');
  const asked = Date.now();
  await brokenInput.uploadFile(inputs.sample);
  await broken.waitForSelector('html[data-status="start-failed"]',
                               {timeout: 10000});
  const failed = await broken.evaluate(() => ({
    outcome: document.getElementById('summary').dataset.outcome,
    text: document.getElementById('summary').innerText,
  }));
  check(failed.outcome === 'start-failed' &&
        failed.text.includes('could not start') &&
        failed.text.includes('sample.d88'),
        `a missing .wasm: ${JSON.stringify(failed)}`);
  console.log(`a missing .wasm: start-failed after ${Date.now() - asked} ms`);
  await shot(broken, 'a missing wasm');
  await broken.close();

  check(offOrigin.length === 0, `requests off the origin: ${offOrigin}`);
  check(consoleErrors.length === 0, `console errors: ${consoleErrors}`);
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
  if (failures > 0) {
    console.error(`${failures} checks failed`);
    process.exit(1);
  }
  console.log(`all ${cases.length} cases passed, and the drop, the phone, ` +
              'Japanese and the missing .wasm');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
