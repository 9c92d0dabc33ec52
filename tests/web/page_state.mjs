// What a case does on the page and reads off it: a file chosen or dropped
// as a user does, and the end state of the run.
import fs from 'node:fs';
import path from 'node:path';

// What the page shows once its run has ended: first what is on the screen
// as the run leaves it (where the summary's parts lie, the targets too
// small for a finger), then, with every fold opened, the rest.
export function endState() {
  return (async () => {
    const link = document.querySelector('a#download[download]');
    let zip = null;
    if (link && link.href && !link.hidden) {
      const buffer = await (await fetch(link.href)).arrayBuffer();
      zip = Array.from(new Uint8Array(buffer));
    }
    const bytesOf = async (href) =>
      Array.from(new Uint8Array(await (await fetch(href)).arrayBuffer()));
    const singles = [];
    for (const a of document.querySelectorAll('#files a[download]'))
      singles.push({name: a.getAttribute('download'),
                    bytes: await bytesOf(a.href)});
    const summary = document.getElementById('summary');
    const box = summary.getBoundingClientRect();
    // The bottom of each part of the first screen, in the viewport.
    const bottomOf = (selector) => {
      const part = summary.querySelector(selector);
      return part && part.getClientRects().length > 0 ?
        part.getBoundingClientRect().bottom : null;
    };
    const firstScreen = {
      height: window.innerHeight,
      outcome: bottomOf('#summary-title'), count: bottomOf('.whole'),
      problems: bottomOf('.problems'), more: bottomOf('details.more'),
      save: bottomOf('#save'),
    };
    const smallTargets = [...document.querySelectorAll(
        'button, a, summary, input, select')].filter((t) => {
      if (t.getClientRects().length === 0) return false;
      const r = t.getBoundingClientRect();
      return r.width < 44 - 1e-3 || r.height < 44 - 1e-3;
    }).filter((t) => t.type !== 'file').map((t) => {
      const r = t.getBoundingClientRect();
      return `${t.tagName} ${t.id || t.textContent.trim().slice(0, 30)} ` +
          `${r.width.toFixed(1)}x${r.height.toFixed(1)}`;
    });
    // Each picture drawn shows the first track its files lie on, beside
    // sector numbers that do not scroll with the tracks.
    const unseen = [...document.querySelectorAll('#disks .tracks')]
        .filter((t) => t.getClientRects().length > 0).filter((t) => {
          const cell = Number(t.querySelector('svg.map').dataset.cell);
          const first = Number(t.dataset.first) * cell;
          return t.scrollLeft > first ||
              t.scrollLeft + t.clientWidth < first + cell ||
              !t.parentNode.querySelector(':scope > svg.sectors');
        }).map((t) => t.closest('figure').dataset.source);
    const folds = [...document.querySelectorAll('#disks details.fold')]
        .map((d) => `${d.dataset.fold}:${d.dataset.count}` +
             (d.open ? ' open' : ''));
    // Every fold opened: a fold draws its disks as it opens.
    await Promise.all([...document.querySelectorAll('details:not([open])')]
        .map((d) => {
          const opened = new Promise((resolve) =>
            d.addEventListener('toggle', resolve, {once: true}));
          d.open = true;
          return opened;
        }));
    const lines = [...document.querySelectorAll('#log .line')];
    return {
      firstScreen, smallTargets, folds, singles, unseen,
      lang: document.documentElement.lang,
      // The progress of each file, in the page's words.
      progressLines: lines.filter((l) => l.dataset.stream === '1')
          .map((l) => l.querySelector('.text').textContent),
      status: document.documentElement.dataset.status,
      memory: Number(document.documentElement.dataset.memory),
      progress: Number(document.documentElement.dataset.progress || 0),
      // The tool's lines: standard error as shown, and for each progress
      // line the tool's own for the file it names.
      log: lines.map((l) => (l.dataset.output !== undefined ?
        `cutting ... ${l.dataset.output}` :
        l.querySelector('.text').textContent) + '\n').join(''),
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
      disksHeading: !document.getElementById('disks-title').hidden,
      cellPx: Math.min(...[...document.querySelectorAll('#disks svg.map')]
          .filter((m) => m.getBoundingClientRect().width > 0)
          .map((m) => m.getBoundingClientRect().width *
              Number(m.dataset.cell) / m.viewBox.baseVal.width), 1e9),
      // The axis labels' smallest font, in CSS px.
      axisPx: Math.min(...[...document.querySelectorAll('#disks .axis')]
          .map((t) => parseFloat(getComputedStyle(t).fontSize)), 1e9),
      zip,
      zipName: link && !link.hidden ? link.getAttribute('download') : null,
      // The smallest side, in CSS px, of the first mark of a sector taken
      // from another dump.
      markPx: (() => {
        const mark = document.querySelector('#disks path.mark-mended');
        if (!mark) return null;
        const box = mark.getBoundingClientRect();
        return Math.min(box.width, box.height);
      })(),
      // The merged image offered for emulators.
      mergedSave: document.querySelector('a.save-merged')
          ?.getAttribute('download') || null,
      markup: document.querySelectorAll('main i').length,
    };
  })();
}

// Chooses `files` on the page and waits for the run's end state.
export async function choose(page, files) {
  await page.evaluate(() =>
    document.documentElement.removeAttribute('data-status'));
  const input = await page.$('input[type="file"]');
  await input.uploadFile(...files);
  await page.waitForSelector('html[data-status]', {timeout: 120000});
  return page.evaluate(endState);
}

// Drops `file` on the page's body, away from the box, as a file manager
// does; true when the page kept the browser from opening it.
export async function dropOnBody(page, file) {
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
