// What the page asks its worker for once a run is over, end to end: the
// map of a disk of no kind, drawn when shown, and a damaged sector's bytes,
// each dump's beside the other's and the merged disk's, as the dumps hold
// them.
import path from 'node:path';

import {sectorHex} from './native.mjs';

// Chooses `files` and waits for the run's end, its folds left as drawn
// (page_state.mjs's `choose` opens every fold, and so asks for all).
async function runAlone(page, files) {
  await page.evaluate(() =>
    document.documentElement.removeAttribute('data-status'));
  const input = await page.$('input[type="file"]');
  await input.uploadFile(...files);
  await page.waitForSelector('html[data-status]', {timeout: 120000});
}

// The bytes of the first damaged sector's disclosure, opened: each image's
// column.
async function firstSectorBytes(page) {
  await page.click('details.sector-bytes > summary');
  await page.waitForFunction(() =>
    document.querySelector('details.sector-bytes').dataset.shown);
  return page.evaluate(() => [...document.querySelector(
      'details.sector-bytes').querySelectorAll('.sector-column')].map((c) => ({
    name: c.querySelector('h4').textContent,
    record: c.querySelector('p').textContent,
    hex: [...c.querySelectorAll('pre.hex')].map((p) => p.textContent
        .split('\n').map((l) => l.slice(6).replace(/ /g, '')).join('')),
  })));
}

// Runs the steps on `page`; `check` and `shot` are e2e.mjs's.
export async function checkRequests(page, inputs, {check, shot}) {
  // A disk of no kind is folded, and neither drawn nor mapped until its
  // fold is first opened; then it is asked for, and drawn. (The file is
  // chosen here rather than by `choose`, which opens every fold.)
  const others = '#disks details.fold[data-fold="others"]';
  for (const [file, count] of [[inputs.foreign, 3], [inputs.behind, 64]]) {
    await runAlone(page, [file]);
    const before = await page.evaluate((at) => ({
      drawn: document.querySelectorAll(`${at} figure`).length,
      open: document.querySelector(at)?.open,
    }), others);
    check(before.drawn === 0 && before.open === false,
          `${path.basename(file)}: the disks of no kind folded, not drawn: ` +
          JSON.stringify(before));
    await page.click(`${others} > summary`);
    await page.waitForFunction((at, n) =>
      document.querySelectorAll(`${at} figure svg.map`).length === n &&
        !document.querySelector(`${at} .map-pending`), {timeout: 60000},
    others, count);
  }
  await shot(page, 'the blank disks unfolded');

  // A damaged sector's bytes, each dump's beside the other and the merged
  // disk's, as the dumps hold them.
  await runAlone(page, [inputs.damaged, inputs['damaged-3']]);
  const columns = await firstSectorBytes(page);
  const driverHex = sectorHex(inputs.damaged, 7, 1);
  check(columns.length === 3 &&
        columns.map((c) => c.name).join() ===
            'damaged.d88,damaged-3.d88,the merged disk' &&
        columns.every((c) => c.record.includes('status B0h, 256 bytes') &&
                            c.hex[0] === driverHex) &&
        sectorHex(inputs['damaged-3'], 7, 1) === driverHex,
  `a damaged sector's bytes: ${JSON.stringify(columns).slice(0, 400)}`);
  await shot(page, 'a damaged sector in hex');
  await runAlone(page, [inputs.damaged]);
  const one = (await firstSectorBytes(page)).flatMap((c) => c.hex);
  check(one.length === 1 && one[0] === driverHex,
        `a damaged sector's bytes of one dump: ${one.length}`);
}
