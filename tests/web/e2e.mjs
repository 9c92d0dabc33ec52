// The page end to end, in Debian's Chromium, headless, served on
// 127.0.0.1: each case chooses a file as a user does and checks the end
// state against the native tool's run on the same file (status, lines,
// files byte for byte). The page must make no request off its origin and
// log no console error. A screenshot of each end state is kept. Where the
// files hold dumps of one disk, the page's files are those of the native
// tool on what `d88 merge` makes of the dumps. At phone sizes every case's
// first screen and targets are measured; the language is switched over a
// result, the zip shared and the summary copied (both stood in for), and
// last the page is reloaded with the network cut, served by its service
// worker.
//
//   node e2e.mjs PAGE_DIR NATIVE_TOOL SAMPLE_MAKER CASE_MAKER FIXTURES OUT_DIR
//       D88_COMMAND
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {caseTable} from './cases.mjs';
import {makeInputs} from './inputs.mjs';
import {nativeMerge as merged, nativeRun as ran, unzip as unzipped} from
  './native.mjs';
import {choose, dropOnBody} from './page_state.mjs';
import {languageSwitch, offlineReload, shareAndCopy} from './page_rows.mjs';
import {checkFileSystems} from './fs_steps.mjs';
import {checkRequests} from './request_steps.mjs';
import {held, serve} from './server.mjs';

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

const nativeRun = (files) => ran(scratch, nativeTool, files);
const nativeMerge = (dumps) => merged(scratch, d88Command, dumps);
const unzip = (bytes) => unzipped(scratch, bytes);

function shot(page, name, fullPage = true) {
  return page.screenshot({
    path: path.join(outDir, name.replace(/[^a-z0-9]+/gi, '-') + '.png'),
    fullPage,
  });
}

// Compares the page's end state with the native runs on the same files.
// Where they hold dumps of one disk (`expect.merge`: the dumps, or true for
// the files themselves), the runs on them are followed by one on their
// merge, whose files replace theirs, and the set's status is the merge's
// or its run's. A file of more than 64 disks is followed by the runs on
// its parts from the 65th disk on (`expect.parts`). `expect.status`, where
// given, is the set's status.
function compare(what, result, files, expect = null) {
  let expected = nativeRun([...files, ...((expect && expect.parts) || [])]);
  if (expect && expect.merge) {
    const made = nativeMerge(expect.merge === true ? files : expect.merge);
    if (made.image) {
      expected = nativeRun([...files, made.image]);
      expected.status = Math.max(made.status, nativeRun([made.image]).status);
    }
  }
  if (expect && expect.status !== undefined) expected.status = expect.status;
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
  // Each file is saved alone by its name's link, with the zip's bytes.
  const singles = Object.fromEntries(result.singles.map(
      (f) => [f.name, Buffer.from(f.bytes)]));
  check(sameFiles(singles, expected.files), `${what}: the files saved alone ` +
        `(${Object.keys(singles).join(' ')})`);
  check(result.progressLines.length ===
        (expected.log.match(/^cutting \.\.\. /gm) || []).length &&
        result.progressLines.every((l) => !l.startsWith('cutting ...')),
        `${what}: the files' progress in the page's words: ` +
        JSON.stringify(result.progressLines.slice(0, 2)));
  check(result.axisPx >= 11, `${what}: axis labels of ${result.axisPx} px`);
  return expected;
}

// The first screen (the viewport as the run leaves it) holds, in this
// order, the outcome, the count of whole files, the first problems and
// the save buttons; and every target is one a finger can take.
function checkFirstScreen(where, result) {
  const at = result.firstScreen;
  const parts = ['outcome', 'count', 'problems', 'save'].filter(
      (p) => at[p] !== null);
  const bottoms = parts.map((p) => at[p]);
  check(parts.includes('outcome') && bottoms.every((b) => b <= at.height) &&
        bottoms.every((b, i) => i === 0 || b >= bottoms[i - 1]) &&
        (result.saveShown === parts.includes('save')),
  `${where}: the first screen ${JSON.stringify(at)}`);
  check(result.smallTargets.length === 0,
        `${where}: targets under 44 px: ${result.smallTargets}`);
  check(result.unseen.length === 0,
        `${where}: pictures not showing their files: ${result.unseen}`);
}

const kinds = (result) => result.disks.map((d) => d.kind).join(' ');

async function main() {
  const inputs = makeInputs(scratch, {sampleMaker, caseMaker, fixtures});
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

  const cases = caseTable(inputs);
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
  // The large one is read in parts of 64 disks, as the native tool is
  // here; the one whose first disk is 141 MB has its set read, and that
  // disk mapped only when asked for.
  for (const name of ['sixty-three', 'sixty-four', 'large', 'largeFirst']) {
    const started = Date.now();
    const result = await choose(page, [inputs[name]]);
    const ms = Date.now() - started;
    const expected = compare(name, result, [inputs[name]], name === 'large' ?
      {parts: inputs.largeParts, status: 0} : null);
    if (name === 'large')
      check(result.progress > 0, `${name}: no progress told`);
    const goal = 3 * expected.ms + 300;
    console.log(`bench ${name}: page ${ms} ms, native ` +
                `${expected.ms.toFixed(1)} ms, goal ${goal.toFixed(0)} ms` +
                (ms <= goal ? '' : ' (missed)'));
  }
  await checkRequests(page, inputs, {check, shot});

  await languageSwitch(page, inputs, {check, shot, choose});
  await page.close();
  await checkFileSystems(inputs, {open, choose, check, shot, scratch,
    d88Command});

  await shareAndCopy(browser, origin, phone, inputs, {check, choose});

  // At phone size, in Japanese: the summary of a damaged dump is in view.
  const japanese = await open('ja-JP', phone);
  const ja = await choose(japanese, [inputs.damaged]);
  compare('in Japanese at phone size', ja, [inputs.damaged]);
  check(ja.outcome === 'problems' && ja.summary.includes('問題がありました') &&
        ja.english.every((e) => e === null),
        `in Japanese: ${JSON.stringify(ja.summary)}`);
  await shot(japanese, 'phone in Japanese, a damaged dump', false);
  const jaMerged = await choose(japanese, [inputs['damaged-2'],
    inputs['damaged-3']]);
  check(jaMerged.summary.includes('MUS003：トラック 44、セクタ 13 を ' +
                                  'damaged-3.d88 から') &&
        jaMerged.summary.includes('MUS000：トラック 17、セクタ 2 は 2 つの' +
                                  'ダンプ（damaged-2.d88、damaged-3.d88）で' +
                                  '内容が違います。'),
  `two dumps merged, in Japanese: ${JSON.stringify(jaMerged.summary)}`);
  await shot(japanese, 'phone in Japanese, a one-to-one conflict');
  const jaBehind = await choose(japanese, [inputs.behind]);
  check(jaBehind.summary.includes('behind-blanks.d88：セットのディスクは 64 ' +
                                  '枚目より後にあります。'),
  `the set behind 64 disks, in Japanese: ${JSON.stringify(jaBehind.summary)}`);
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
  for (const [size, tall] of [[390, 844], [320, 640]]) {
    for (const language of ['en-US', 'ja-JP']) {
      const where = `${size} px, ${language}`;
      const small = await open(language, {width: size, height: tall,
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
        checkFirstScreen(`${where}, ${what}`, result);
        check(result.lang === language.slice(0, 2),
              `${where}, ${what}: the page in ${result.lang}`);
        if (size === 320 && ['a dump with a read error in DRIVER',
          'two dumps of the system disk', 'two dumps failed in one sector',
          'an image of 68 disks'].includes(what))
          await shot(small, `${where} ${what}`, false);
        if (what.startsWith('long') || what === 'a long name')
          await shot(small, `${where} ${path.basename(files[0])}`);
      }
      await small.close();
      // And the page whose tool cannot start.
      const failing = await open(language, {width: size, height: 844,
        isMobile: true, hasTouch: true, deviceScaleFactor: 3}, '/broken/');
      const failingInput = await failing.$('input[type="file"]');
      await failingInput.uploadFile(inputs.longNames[0]);
      await failing.waitForSelector('html[data-status="start-failed"]');
      const failedWidth = await failing.evaluate(width);
      check(failedWidth <= size,
            `${where}, a tool that cannot start: ${failedWidth} px wide`);
      await failing.close();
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
  // What it points at is there.
  check(served.includes('python3 -m http.server') &&
        served.includes('README.txt') &&
        fs.existsSync(path.join(pageDir, 'README.txt')),
        `a page opened as a file: ${JSON.stringify(served)}`);
  // (Where the browser refuses to look, none can be there either.)
  const registered = await plain.evaluate(() =>
    navigator.serviceWorker.getRegistrations().then((r) => r.length,
        () => 0));
  check(registered === 0, `a page opened as a file registered ${registered} ` +
        'service workers');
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

  await offlineReload(open, server, phone, inputs,
                      {check, compare, shot, choose});

  check(offOrigin.length === 0, `requests off the origin: ${offOrigin}`);
  check(consoleErrors.length === 0, `console errors: ${consoleErrors}`);
  await browser.close();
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
