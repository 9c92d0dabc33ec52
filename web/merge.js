// What the page says of a merge of dumps (worker.js merges a kind's disks
// held in separate files): which dump each file's sectors came from, what
// stays bad or in conflict, the marks on the merged disk's picture, and the
// set's status once the merged disk's files replace the dumps'.
'use strict';

const Merge = (() => {
  // The dump of each file as the page names it: the last disk of the kind
  // in that file (an archive's member included), as its files were the
  // last of that file's run.
  function dumpNames(merge, reads) {
    return merge.dumps.map((index) => {
      const read = reads[index];
      const disks = read.disks.filter((d) => d.kind === merge.kind);
      return disks.length > 0 ? disks[disks.length - 1].source : read.name;
    });
  }

  // The kinds whose files come from a merged disk.
  function mergedKinds(merges) {
    return new Set(merges.filter((m) => m.read).map((m) => m.kind));
  }

  function fileProblem(file) {
    return file.result !== 'complete' || !!file.failed || !!file.twice;
  }

  // The set's status: the runs' own where nothing was merged; otherwise a
  // problem of any file whose kind was not merged, of any image as a whole
  // (an archive, a cut file), or of a merge (not made, a conflict, the
  // merged disk's own run).
  function status(reads, merges, runStatus) {
    if (merges.length === 0) return runStatus;
    const merged = mergedKinds(merges);
    const problem = reads.some((read) =>
      read.lines.some((l) => l.severity === 'problem' && !l.ofFile) ||
      read.files.some((f) => !merged.has(f.kind) && fileProblem(f))) ||
      merges.some((m) => !m.read || m.status !== 0 ||
                        (m.report && m.report.conflicts > 0));
    return problem ? 1 : 0;
  }

  // One line per file that differs from what one of the dumps alone gave,
  // and per sector still bad or in conflict.
  function lines(merge, names, text) {
    const out = [];
    const report = merge.report;
    const byFile = new Map();
    for (const entry of report.entries) {
      if (entry.file === null) continue;
      if (!byFile.has(entry.file)) byFile.set(entry.file, []);
      byFile.get(entry.file).push(entry);
    }
    for (const file of report.files) {
      const entries = byFile.get(file.name) || [];
      const taken = new Map();
      for (const entry of entries) {
        if (entry.what === 'bad')
          out.push(text.mergeBad(file.name, entry.track, entry.r));
        else if (entry.what === 'conflict')
          out.push(text.mergeConflict(file.name, entry.track, entry.r,
                                      names[entry.taken]));
        else
          taken.set(entry.taken, (taken.get(entry.taken) || 0) + 1);
      }
      for (const [dump, count] of taken)
        out.push(text.mergeTaken(file.name, count, names[dump]));
      if (entries.length === 0 && file.differs.length > 0) {
        const same = names.filter((n, i) => !file.differs.includes(i));
        out.push(text.mergeKept(file.name, same.join(text.sep),
            file.differs.map((i) => names[i]).join(text.sep)));
      }
    }
    return out;
  }

  // The summary's part for each merge.
  function summary(node, merges, reads, text) {
    for (const merge of merges) {
      const names = dumpNames(merge, reads);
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
      const said = lines(merge, names, text);
      if (said.length === 0)
        node.appendChild(Render.element('p', {}, text.mergeAgree));
      else
        node.appendChild(Render.list(said));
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

  return {dumpNames, mergedKinds, status, summary, marks};
})();
