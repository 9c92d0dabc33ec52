// What the page says of a merge of dumps (worker.js merges a kind's disks
// held in several images: files, or members of archives): each sector
// mended with the dump it came from, each conflict with its dumps and what
// was taken, what stays bad, the marks and the spoken text of the merged
// disk's picture, the merged image to save, and the set's status once the
// merged disk's files replace the dumps'.
'use strict';

const Merge = (() => {
  // Mended sectors shown before the rest fold behind "N more".
  const Shown = 5;

  function words() {
    return DataTexts[document.documentElement.lang === 'ja' ? 'ja' : 'en'];
  }

  // The disk of each dump: the last disk of the kind in that image (an
  // archive's member, or a file, all of whose parts are one image).
  function dumpDisks(merge, reads) {
    const disks = reads.flatMap((r) => r.disks);
    return merge.dumps.map((dump) => {
      const of = disks.filter((d) => d.kind === merge.kind &&
          d.file === dump.file && d.image === dump.image &&
          (dump.member !== null || d.part === dump.part));
      return of.length > 0 ? of[of.length - 1] : null;
    });
  }

  // The dump of each image as the page names it: the member's name, or
  // the file's; its whole source where two dumps would share a name.
  function dumpNames(merge, reads) {
    const disks = dumpDisks(merge, reads);
    const short = disks.map((d, i) => d ? d.member || d.source.replace(
        / \(.*$|（.*$/, '') : `#${i + 1}`);
    return short.map((name, i) => short.indexOf(name) !== short.lastIndexOf(
        name) && disks[i] ? disks[i].source : name);
  }

  // The kinds whose files come from a merged disk.
  function mergedKinds(merges) {
    return new Set(merges.filter((m) => m.read).map((m) => m.kind));
  }

  function fileProblem(file) {
    return file.result !== 'complete' || !!file.failed || !!file.twice;
  }

  // A part whose only problem was the disks behind its 64th, which the
  // next part read.
  function resolved(read) {
    return read.ends.some((e) => e.continued && e.resolved);
  }

  // The set's status: the runs' own where nothing was merged; otherwise a
  // problem of any file whose kind was not merged, of any image as a whole
  // (an archive, a cut file), or of a merge (not made, a conflict, the
  // merged disk's own run).
  function status(reads, merges, runStatus) {
    if (merges.length === 0) return runStatus;
    const merged = mergedKinds(merges);
    const problem = reads.some((read) =>
      read.lines.some((l) => l.severity === 'problem' && !l.ofFile &&
                          !resolved(read)) ||
      read.files.some((f) => !merged.has(f.kind) && fileProblem(f))) ||
      merges.some((m) => !m.read || m.status !== 0 ||
                        (m.report && m.report.conflicts > 0));
    return problem ? 1 : 0;
  }

  // The dumps' disks of a merged kind gave no file that was kept: their
  // pictures no longer say they gave any.
  function settle(reads, merges) {
    for (const merge of merges.filter((m) => m.read))
      for (const disk of dumpDisks(merge, reads))
        if (disk) disk.written = [];
  }

  // Why dump `i` alone gives `file` otherwise, from that dump's own run.
  function why(merge, reads, i, name, w) {
    const disk = dumpDisks(merge, reads)[i];
    const own = disk ? reads.flatMap((r) => r.files).filter((f) =>
      f.name === name && f.file === disk.file && f.part === disk.part &&
        f.image === disk.image) : [];
    const file = own[own.length - 1];
    if (file && file.failed) return w.aloneFailed(w.sector(...file.failed));
    if (file && file.twice) return w.aloneTwice(w.sector(...file.twice));
    if (file && file.result !== 'complete')
      return w.alonePart(file.kept, file.size);
    return w.aloneOther;
  }

  // One line per sector mended, in conflict or bad, file by file, and per
  // file that a dump alone gives otherwise where no sector of it was
  // mended; each {text, entry} (entry null for a file's line).
  function lines(merge, names, reads) {
    const w = words();
    const report = merge.report;
    const out = [];
    for (const entry of report.entries) {
      const where = w.sector(entry.track, entry.r);
      let said;
      if (entry.what === 'bad') {
        said = w.bad(entry.file, where);
      } else if (entry.what === 'mended') {
        said = w.mended(entry.file, where, names[entry.taken]);
      } else if (entry.oneToOne) {
        said = w.oneToOne(entry.file, where, names[entry.good[0]],
                          names[entry.good[1]]);
      } else {
        said = w.conflict(entry.file, where,
                          entry.good.map((i) => names[i]).join(w.sep),
                          names[entry.taken]);
      }
      out.push({text: said, entry});
    }
    const named = new Set(report.entries.map((e) => e.file));
    for (const file of report.files) {
      if (named.has(file.name) || file.differs.length === 0) continue;
      const same = names.filter((n, i) => !file.differs.includes(i));
      const others = file.differs.map((i) =>
        w.alone(names[i], why(merge, reads, i, file.name, w)));
      out.push({text: w.kept(file.name, same.join(w.sep), same.length,
                             others.join(w.sep)), entry: null});
    }
    // The problems first: what stays bad or in conflict, then the mended.
    const rank = (l) => !l.entry ? 2 : l.entry.what === 'mended' ? 1 : 0;
    return out.sort((a, b) => rank(a) - rank(b));
  }

  function item(line, merge) {
    const li = Render.element('li', {}, line.text);
    if (line.entry && line.entry.what !== 'mended')
      li.appendChild(Requests.sectorBytes({kind: merge.kind,
        track: line.entry.track, r: line.entry.r}, merge.names));
    return li;
  }

  // The lines as a list, those past the first few folded.
  function folded(said, merge) {
    const ul = Render.element('ul', {class: 'merge-lines'});
    said.slice(0, Shown).forEach((l) => ul.appendChild(item(l, merge)));
    if (said.length <= Shown) return ul;
    const li = Render.element('li', {class: 'merge-more'});
    const details = Render.element('details');
    details.appendChild(Render.element('summary', {},
                                       words().more(said.length - Shown)));
    const rest = Render.element('ul');
    said.slice(Shown).forEach((l) => rest.appendChild(item(l, merge)));
    details.appendChild(rest);
    li.appendChild(details);
    ul.appendChild(li);
    return ul;
  }

  // The merged images to save, as an emulator takes them: a button each,
  // beside the zip's, or null where no merge made one. A merge's address
  // is made once and kept across redraws.
  function saveLinks(merges, text) {
    const made = merges.filter((m) => m.read && m.image);
    if (made.length === 0) return null;
    const w = words();
    const paragraph = Render.element('p', {class: 'save-merged'});
    for (const merge of made) {
      merge.url = merge.url || URL.createObjectURL(new Blob([merge.image],
          {type: 'application/octet-stream'}));
      paragraph.appendChild(Render.element('a', {class: 'button save-merged',
        href: merge.url, download: w.mergedFileName(merge.kind)},
      w.saveMerged(text.found[merge.kind])));
    }
    return paragraph;
  }

  // The conflicts of a merge, as the summary's problems: each sector whose
  // good reads differ, with its dumps.
  function conflicts(merge, reads) {
    if (!merge.read) return [];
    return lines(merge, dumpNames(merge, reads), reads)
        .filter((l) => l.entry && l.entry.what === 'conflict')
        .map((l) => l.text);
  }

  // The summary's part for each merge.
  function summary(node, merges, reads, text) {
    for (const merge of merges) {
      const names = dumpNames(merge, reads);
      merge.names = names.concat(words().mergedImage);
      const kind = text.found[merge.kind];
      if (!merge.read) {
        const where = merge.report && merge.report.sector ?
            text.mergeWhere(merge.report.sector.track,
                            merge.report.sector.r) : '';
        node.appendChild(Render.element('p', {class: 'merge'},
            text.mergeFailed(kind, names.join(text.sep), where)));
        continue;
      }
      node.appendChild(Render.element('p', {class: 'merge'},
          text.merged(kind, names.length, names.join(text.sep))));
      const said = lines(merge, names, reads);
      if (said.length === 0)
        node.appendChild(Render.element('p', {}, text.mergeAgree));
      else
        node.appendChild(folded(said, merge));
    }
  }

  // The marks of the merged disk's picture: "track,sector" to the mark.
  function marks(merge) {
    const out = new Map();
    for (const entry of (merge.report && merge.report.entries) || []) {
      if (entry.what === 'bad') continue;
      out.set(`${entry.track},${entry.r}`,
              entry.what === 'conflict' ? 'conflict' : 'mended');
    }
    return out;
  }

  // What the merged disk's picture says to a screen reader besides its
  // counts: each sector mended, with its dump, and each in conflict.
  function spoken(merge, reads) {
    const w = words();
    const names = dumpNames(merge, reads);
    const entries = (merge.report && merge.report.entries) || [];
    const of = (what) => entries.filter((e) => e.what === what);
    const mended = of('mended').map((e) =>
      w.mended(e.file, w.sector(e.track, e.r), names[e.taken]));
    const conflict = of('conflict').map((e) =>
      `${e.file ? e.file + ' ' : ''}${w.sector(e.track, e.r)}`);
    return (mended.length > 0 ? w.spokenMended(mended.join(w.sep)) : '') +
        (conflict.length > 0 ? w.spokenConflict(conflict.join(w.sep)) : '');
  }

  return {dumpNames, mergedKinds, status, settle, summary, saveLinks,
          conflicts, marks, spoken};
})();
