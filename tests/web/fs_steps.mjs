// A disk's own file system on the page, end to end: the set beside a FAT12,
// an N88-BASIC and a blank disk. Once a disk's section is unfolded its files
// are listed; a file saved by a tap is the builder's; the disk's zip holds
// what `d88 get` writes; the blank disk says it has no file system the page
// knows; at phone width, in both languages, nothing runs off the screen and
// every target is 44 x 44 CSS px at least.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// Opens every folded list that holds a disk's file system, and waits until
// each of `count` sections has its answer.
async function unfold(page, count) {
  const closed = await page.$$('#disks details:not([open]) > summary');
  for (const summary of closed) await summary.click();
  await page.waitForFunction((n) =>
    document.querySelectorAll('#disks .fs[data-fs]').length === n &&
    !document.querySelector('#disks .fs-pending'), {timeout: 60000}, count);
}

// What the page shows of each disk's file system.
function listings() {
  return [...document.querySelectorAll('#disks figure')].map((f) => {
    const fs = f.querySelector('.fs');
    return {
      disk: Number(f.dataset.disk), kind: f.dataset.kind,
      fs: fs ? fs.dataset.fs : null, text: fs ? fs.innerText : '',
      files: fs ? [...fs.querySelectorAll('.fs-file')].map((r) =>
        r.dataset.path) : [],
    };
  });
}

// The bytes behind the link that a tap on `selector` gave, once given.
async function tapped(page, selector, link) {
  await page.click(selector);
  await page.waitForSelector(`${link}[href]`, {timeout: 30000});
  return Buffer.from(await page.$eval(link, async (a) =>
    Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()))));
}

// Every file under `root`, by its path from there.
function tree(root) {
  const files = {};
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
      const at = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(at);
      else files[path.relative(root, at)] = fs.readFileSync(at);
    }
  };
  walk(root);
  return files;
}

function same(a, b) {
  const names = Object.keys(a).sort();
  return names.join('\n') === Object.keys(b).sort().join('\n') &&
      names.every((n) => a[n].equals(b[n]));
}

// Runs the steps; `open`, `choose`, `check` and `shot` are e2e.mjs's, as
// are the scratch folder and the d88 command.
export async function checkFileSystems(inputs, {open, choose, check, shot,
  scratch, d88Command}) {
  const desktop = await open(null, {width: 1280, height: 800});
  await choose(desktop, [inputs.fileSystems]);
  await unfold(desktop, 3);
  const shown = await desktop.evaluate(listings);
  const byDisk = (n) => shown.find((d) => d.disk === n) || {};
  check(byDisk(3).fs === 'fat12' && byDisk(3).files.join() ===
        'README.TXT,漢字.TXT,SUB/INNER.BIN' &&
        byDisk(3).text.includes('MS-DOS (FAT12)') &&
        byDisk(3).text.includes('29 bytes'),
  `the FAT12 disk's files: ${JSON.stringify(byDisk(3))}`);
  check(byDisk(4).fs === 'n88' && byDisk(4).files.join() === 'GAME,CODE.BIN',
        `the N88-BASIC disk's files: ${JSON.stringify(byDisk(4))}`);
  check(byDisk(5).fs === 'none' && byDisk(5).text.includes(
      'no file system the page knows') && byDisk(5).files.length === 0,
  `the blank disk: ${JSON.stringify(byDisk(5))}`);
  check(shown.slice(0, 3).every((d) => d.fs === null),
        'the set\'s disks show no file system');
  await shot(desktop, 'file systems listed');
  // A file saved by a tap on its name.
  const figure = (n) => `#disks figure[data-disk="${n}"]`;
  const readme = await tapped(desktop,
      `${figure(3)} .fs-file[data-path="README.TXT"] button`,
      `${figure(3)} .fs-file[data-path="README.TXT"] a.fs-download`);
  check(readme.equals(fs.readFileSync(inputs.fileSystemsReadme)),
        `README.TXT saved by a tap: ${readme.length} bytes`);
  // Each disk's zip against `d88 get`'s files.
  for (const disk of [3, 4]) {
    const zip = await tapped(desktop, `${figure(disk)} .fs-zip`,
        `${figure(disk)} .fs > a.fs-download`);
    const dir = fs.mkdtempSync(path.join(scratch, 'fs-zip-'));
    fs.writeFileSync(path.join(dir, 'files.zip'), zip);
    spawnSync('unzip', ['-q', path.join(dir, 'files.zip'), '-d',
      path.join(dir, 'page')]);
    const get = spawnSync(d88Command, ['get', inputs.fileSystems, '--disk',
      String(disk + 1), '-o', path.join(dir, 'get')]);
    check(get.status === 0 && same(tree(path.join(dir, 'page')),
        tree(path.join(dir, 'get'))),
    `disk ${disk + 1}'s zip against d88 get (status ${get.status}): ` +
        Object.keys(tree(path.join(dir, 'page'))).join());
  }
  await desktop.close();

  // At phone width, in both languages.
  for (const size of [320, 390]) {
    for (const language of ['en-US', 'ja-JP']) {
      const where = `${size} px, ${language}`;
      const phone = await open(language, {width: size, height: 640,
        isMobile: true, hasTouch: true, deviceScaleFactor: 2});
      await choose(phone, [inputs.fileSystems]);
      await unfold(phone, 3);
      const measured = await phone.evaluate(() => ({
        width: document.documentElement.scrollWidth,
        small: [...document.querySelectorAll(
            '#disks .fs button, #disks .fs a:not([hidden])')]
            .map((b) => b.getBoundingClientRect())
            .filter((b) => b.width < 44 || b.height < 44).length,
        blank: document.querySelector('#disks figure[data-disk="5"] .fs')
            .innerText,
      }));
      check(measured.width <= size,
            `${where}: the listing is ${measured.width} px wide`);
      check(measured.small === 0,
            `${where}: ${measured.small} targets below 44 x 44 px`);
      check(measured.blank.includes(language === 'ja-JP' ?
        'このページの知っているファイルシステムがありません。' :
        'no file system the page knows'),
      `${where}: the blank disk says ${JSON.stringify(measured.blank)}`);
      await phone.$eval('#disks figure[data-disk="3"] .fs',
                        (n) => n.scrollIntoView());
      await shot(phone, `file systems at ${where}`, false);
      await phone.close();
    }
  }
}
