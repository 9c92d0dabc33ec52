// The summary of a run, what matters first so that a phone's first screen
// holds it: the outcome, how many of the files of the disks found came out
// whole, the first problems (the rest folded), and the save buttons; below
// them the files chosen, what the set lacks, the advice, the merges and the
// summary's own tools (a copy as text).
'use strict';

const Summary = (() => {
  const element = Render.element;
  const setKinds = Render.setKinds;
  // The problems the first screen names; the others fold behind "N more".
  const FirstProblems = 3;

  function problemsOf(file, text) {
    const out = [];
    if (file.result === 'missing') out.push(text.fileMissing(file.name));
    if (file.result === 'incomplete')
      out.push(text.fileIncomplete(file.name, file.kept, file.size));
    if (file.result === 'write-failed')
      out.push(text.fileWriteFailed(file.name));
    if (file.failed) out.push(text.fileMarked(file.name, ...file.failed));
    if (file.twice) out.push(text.fileTwice(file.name, ...file.twice));
    return out;
  }

  function whole(file) {
    return file.result === 'complete' && !file.failed && !file.twice;
  }

  // The files as the set's run leaves them, by name: a later file's replace
  // an earlier one's, and a merged disk's replace its dumps'.
  function finalFiles(reads, merged) {
    const out = new Map();
    for (const read of reads)
      for (const file of read.files)
        if (setKinds.includes(file.kind) &&
            (read.merged || !merged.has(file.kind)))
          out.set(file.name, file);
    return out;
  }

  // The problem lines that are about no one file (an archive's, a cut
  // image's, too many disks); the files' own are told by their results.
  function imageProblems(reads, text) {
    const out = [];
    for (const read of reads)
      for (const line of read.lines)
        if (line.severity === 'problem' && !line.ofFile)
          out.push(text.named(read.name, text.englishLines ?
              line.english.trim() : Render.lineText(line).trim()));
    return out;
  }

  // What went wrong, the worst first: the files, the merges, the images.
  function problems(run, reads, files, text) {
    const out = [];
    for (const file of files.values()) out.push(...problemsOf(file, text));
    for (const merge of run.merges || []) {
      const names = Merge.dumpNames(merge, run.reads);
      if (!merge.read) {
        const where = merge.report && merge.report.sector ?
            text.mergeWhere(merge.report.sector.track,
                            merge.report.sector.r) : '';
        out.push(text.mergeFailed(text.found[merge.kind],
                                  names.join(text.sep), where));
        continue;
      }
      out.push(...Merge.conflicts(merge, run.reads));
    }
    out.push(...imageProblems(reads, text));
    // A part whose next disks the next part read passed over none.
    for (const read of reads)
      for (const end of read.ends)
        if (end.moreDisks && !end.continued)
          out.push(text.passedOver(read.name, 64 + end.beyond, end.beyond));
    return [...new Set(out)];
  }

  function problemList(node, items, text) {
    node.appendChild(Render.list(items.slice(0, FirstProblems),
                                 {class: 'problems'}));
    if (items.length <= FirstProblems) return;
    const more = element('details', {class: 'more'});
    more.appendChild(element('summary', {},
                             text.more(items.length - FirstProblems)));
    more.appendChild(Render.list(items.slice(FirstProblems)));
    node.appendChild(more);
  }

  function draw(node, run, text, save = null, tools = null) {
    const {status} = run;
    const written = run.files || [];
    const merges = run.merges || [];
    const merged = Merge.mergedKinds(merges);
    const reads = run.reads.concat(merges.filter((m) => m.read)
                                        .map((m) => m.read));
    const found = new Set(reads.flatMap((r) => r.disks.map((d) => d.kind))
                              .filter((k) => setKinds.includes(k)));
    const outcome = status !== 0 ? 'problems' :
        written.length === 0 ? 'nothing' : 'complete';
    node.dataset.outcome = outcome;
    node.removeAttribute('aria-busy');
    node.textContent = '';
    node.appendChild(element('h2', {id: 'summary-title'},
        outcome === 'nothing' ? text.nothing(run.reads.length) :
                                text[outcome]));
    const files = finalFiles(reads, merged);
    if (files.size > 0) {
      const count = [...files.values()].filter(whole).length;
      node.appendChild(element('p', {class: 'whole'},
                               text.whole(count, files.size)));
    } else if (written.length > 0) {
      node.appendChild(element('p', {class: 'whole'},
                               text.wrote(written.length)));
    }
    const said = outcome === 'problems' ?
        problems(run, reads, files, text) : [];
    if (said.length > 0) problemList(node, said, text);
    if (save) node.appendChild(save);
    const mergedSave = Merge.saveLinks(merges, text);
    if (mergedSave) node.appendChild(mergedSave);
    Parts.summary(node, run.reads);

    // A file read in parts (past its 64th disk) is named once.
    node.appendChild(element('p', {class: 'chosen'}, text.chosen(
        run.reads.filter((r) => !r.part).map((r) => r.name)
            .join(text.sep))));
    const missingKinds = setKinds.filter((k) => !found.has(k))
                             .map((k) => text.kind[k]);
    // A disk of the set lost, rather than never there: the file ended or
    // failed before all of it was read.
    const lost = reads.some((r) => r.archive === 'up-to-failure' ||
        r.ends.some((e) => e.truncated || e.readFailed));
    if (outcome === 'problems') {
      const affected = [...files.values()].some((f) => !whole(f));
      const passed = reads.some((r) => r.ends.some(
          (e) => e.moreDisks && !e.continued));
      if (passed && !affected)
        node.appendChild(element('p', {}, text.readComplete));
      // The set's other disks are worth a word once one of them is here,
      // or when the file broke off.
      if (missingKinds.length > 0 && (lost || found.size > 0)) {
        node.appendChild(element('p', {}, lost ? text.notFound :
                                                 text.notInSet));
        node.appendChild(Render.list(missingKinds));
      }
      const refused = reads.some((r) => r.archive !== null &&
          !['complete', 'up-to-failure', 'no-image'].includes(r.archive));
      const noImage = reads.some((r) => r.archive === 'no-image');
      const advice = [];
      if (affected) advice.push(text.adviceFiles);
      if (lost) advice.push(text.adviceCut);
      if (refused) advice.push(text.adviceArchive);
      if (noImage) advice.push(text.adviceNoImage);
      if (passed) advice.push(text.adviceMoreDisks);
      if (merges.some((m) => !m.read || m.report.conflicts > 0))
        advice.push(text.adviceMerge);
      if (advice.length === 0) advice.push(text.adviceOther);
      node.appendChild(element('p', {class: 'advice'}, advice.join(' ')));
      Requests.damaged(node, reads, merged);
    } else if (outcome === 'nothing') {
      // A line per file chosen, of all its parts' disks.
      const fileOf = (r) => r.disks.length > 0 ? r.disks[0].file : null;
      run.reads.filter((r) => !r.part).forEach((read, i) => {
        const held = run.reads.filter((r) => r === read || (r.part &&
            fileOf(r) !== null && fileOf(r) === fileOf(read)))
            .flatMap((r) => r.disks);
        // A disk of no kind is mapped only on request: its header says
        // whether it holds tracks.
        const sectors = held.some((d) => d.records > 0 || d.tracksHeld > 0);
        const empty = run.sizes && run.sizes[i] === 0 && read.archive === null;
        node.appendChild(element('p', {}, text.named(read.name, empty ?
          text.emptyFile : sectors ? text.heldDisks(held.length) :
          text.notD88)));
      });
      node.appendChild(element('p', {class: 'advice'}, text.adviceNothing));
    } else if (missingKinds.length > 0) {
      node.appendChild(element('p', {}, text.notInSet));
      node.appendChild(Render.list(missingKinds));
    }
    if (merges.length > 0) {
      const part = element('div', {class: 'merges'});
      Merge.summary(part, merges, run.reads, text);
      node.appendChild(part);
    }
    if (tools) node.appendChild(tools);
  }

  return {draw};
})();
