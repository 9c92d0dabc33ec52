// Draws a run from the tool's accounts: the summary, the messages by
// severity, every disk with its picture, the files. Every name that comes
// from the user's files is set as text, never as markup.
'use strict';

const Render = (() => {
  const sjis = new TextDecoder('shift_jis');
  const utf8 = new TextDecoder('utf-8', {fatal: true});
  const setKinds = ['system', 'scenario', 'campaign'];

  function bytesOf(hex) {
    const bytes = new Uint8Array(hex.length / 2);
    for (let i = 0; i < bytes.length; ++i)
      bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    return bytes;
  }
  // A member's name: UTF-8 where libarchive could convert it, else as an
  // old Japanese archive holds it.
  function memberName(hex) {
    const bytes = bytesOf(hex);
    try {
      return utf8.decode(bytes);
    } catch (error) {
      return sjis.decode(bytes);
    }
  }

  function element(tag, attributes = {}, text = null) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes))
      node.setAttribute(name, value);
    if (text !== null) node.textContent = text;
    return node;
  }

  // One file's account as the page uses it: its disks (each with the files
  // written from it), its file results, its lines, its archive and ends.
  function readAccount(name, account) {
    const read = {name, disks: [], files: [], lines: [], archive: null,
                  ends: []};
    let member = null;
    let disk = null;
    for (const event of (account && account.events) || []) {
      if (event.event === 'archive') read.archive = event.result;
      if (event.event === 'image') {
        member = event.member === null ? null : memberName(event.member);
        disk = null;
      }
      if (event.event === 'disk') {
        disk = Object.assign({}, event, {
          source: member === null ? name : `${name}/${member}`,
          member,
          // A header of another kind of file may hold any bytes.
          label: sjis.decode(bytesOf(event.name))
              .replace(/[\u0000-\u001f\u007f]/g, '\ufffd'),
          kind: setKinds.includes(event.finding) ? event.finding : 'other',
          written: [],
        });
        read.disks.push(disk);
      }
      if (event.event === 'file') {
        read.files.push(Object.assign({}, event,
                                      {kind: disk ? disk.kind : null}));
        if (disk && event.result !== 'missing' &&
            event.result !== 'write-failed')
          disk.written.push(event.name);
      }
      if (event.event === 'end') {
        read.ends.push(event);
        // The file ended inside its last disk before its identification
        // sector: cut off, rather than a disk of another kind.
        if (disk && disk.finding === 'no-id' &&
            (event.truncated || event.readFailed))
          disk.cutOff = true;
      }
      if (event.event === 'line') read.lines.push(event);
    }
    return read;
  }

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

  function list(items) {
    const ul = element('ul');
    for (const item of items) ul.appendChild(element('li', {}, item));
    return ul;
  }

  // What went wrong beside the files: the problem lines that are about no
  // one file (an archive's, a cut image's, too many disks); the files' own
  // are among the affected files already.
  function otherProblems(reads, lang) {
    const out = [];
    for (const read of reads) {
      for (const line of read.lines) {
        if (line.severity !== 'problem' || line.ofFile) continue;
        const shown = lang === 'ja' ? sjis.decode(bytesOf(line.bytes)) :
                                      line.english;
        out.push(`${read.name}: ${shown.trim()}`);
      }
    }
    return [...new Set(out)];
  }

  function summary(node, run, text, lang) {
    const {status, files} = run;
    const merges = run.merges || [];
    // A merged disk's run tells of its kind's files; the dumps' runs of
    // them no longer do.
    const merged = Merge.mergedKinds(merges);
    const reads = run.reads.concat(merges.filter((m) => m.read)
                                        .map((m) => m.read));
    const found = new Set(reads.flatMap((r) => r.disks.map((d) => d.kind))
                              .filter((k) => setKinds.includes(k)));
    const outcome = status !== 0 ? 'problems' :
        files.length === 0 ? 'nothing' : 'complete';
    node.dataset.outcome = outcome;
    node.removeAttribute('aria-busy');
    node.textContent = '';
    node.appendChild(element('h2', {id: 'summary-title'}, text[outcome]));
    // A file read in parts (past its 64th disk) is named once.
    node.appendChild(element('p', {class: 'chosen'}, text.chosen(
        run.reads.filter((r) => !r.part).map((r) => r.name)
            .join(text.sep))));
    node.appendChild(element('p', {}, text.wrote(files.length)));
    Merge.summary(node, merges, run.reads, text);
    Parts.summary(node, run.reads);
    const missingKinds = setKinds.filter((k) => !found.has(k))
                             .map((k) => text.kind[k]);
    // A disk of the set lost, rather than never there: the file ended or
    // failed before all of it was read.
    const lost = reads.some((r) => r.archive === 'up-to-failure' ||
        r.ends.some((e) => e.truncated || e.readFailed));
    if (outcome === 'problems') {
      const affected = [...new Set(reads.flatMap((r) => r.files.flatMap(
          (f) => !r.merged && merged.has(f.kind) ? [] :
              problemsOf(f, text))))];
      if (affected.length > 0) {
        node.appendChild(element('p', {}, text.affected));
        node.appendChild(list(affected));
        Requests.damaged(node, reads, merged);
      }
      const other = otherProblems(reads, lang);
      if (other.length > 0) {
        node.appendChild(element('p', {}, text.otherProblems));
        node.appendChild(list(other));
      }
      // The disks behind the 64 a run reads: how many, and whether the
      // files of the others are whole.
      const passed = reads.flatMap((r) => r.ends.filter(
          (e) => e.moreDisks && !e.continued)
          .map((e) => text.passedOver(r.name, 64 + e.beyond, e.beyond)));
      for (const line of passed) node.appendChild(element('p', {}, line));
      if (passed.length > 0 && affected.length === 0)
        node.appendChild(element('p', {}, text.readComplete));
      // The set's other disks are worth a word once one of them is here,
      // or when the file broke off.
      if (missingKinds.length > 0 && (lost || found.size > 0)) {
        node.appendChild(element('p', {}, lost ? text.notFound :
                                                 text.notInSet));
        node.appendChild(list(missingKinds));
      }
      const refused = reads.some((r) => r.archive !== null &&
          !['complete', 'up-to-failure', 'no-image'].includes(r.archive));
      const noImage = reads.some((r) => r.archive === 'no-image');
      const advice = [];
      if (affected.length > 0) advice.push(text.adviceFiles);
      if (lost) advice.push(text.adviceCut);
      if (refused) advice.push(text.adviceArchive);
      if (noImage) advice.push(text.adviceNoImage);
      if (passed.length > 0) advice.push(text.adviceMoreDisks);
      if (merges.some((m) => !m.read || m.report.conflicts > 0))
        advice.push(text.adviceMerge);
      if (advice.length === 0) advice.push(text.adviceOther);
      node.appendChild(element('p', {class: 'advice'}, advice.join(' ')));
    } else if (outcome === 'nothing') {
      reads.forEach((read, i) => {
        // A disk of no kind is mapped only on request: its header says
        // whether it holds tracks.
        const sectors = read.disks.some((d) => d.records > 0 ||
                                              d.tracksHeld > 0);
        const empty = run.sizes && run.sizes[i] === 0 && read.archive === null;
        node.appendChild(element('p', {}, `${read.name}: ` + (empty ?
          text.emptyFile : sectors ? text.heldDisks(read.disks.length) :
          text.notD88)));
      });
      node.appendChild(element('p', {class: 'advice'}, text.adviceNothing));
    } else if (missingKinds.length > 0) {
      node.appendChild(element('p', {}, text.notInSet));
      node.appendChild(list(missingKinds));
    }
  }

  function log(node, reads, lang, text) {
    node.textContent = '';
    for (const read of reads) {
      const group = element('section', {'data-file': read.name});
      group.appendChild(element('h3', {}, read.name));
      for (const line of read.lines) {
        const row = element('div', {class: 'line',
                                    'data-severity': line.severity,
                                    'data-stream': String(line.stream)});
        const shown = sjis.decode(bytesOf(line.bytes)).replace(/\n$/, '');
        // The border's colour says it to the eye; this, to a screen reader.
        row.appendChild(element('span', {class: 'severity'},
                                text.severity[line.severity]));
        row.appendChild(element('span', {class: 'text'}, shown));
        if (lang !== 'ja' && line.english.replace(/\n$/, '') !== shown)
          row.appendChild(element('span', {class: 'english', lang: 'en'},
                                  line.english.replace(/\n$/, '')));
        group.appendChild(row);
      }
      node.appendChild(group);
    }
  }

  let figures = 0;  // the captions drawn, each with an id of its own
  function figure(disk, text, marks, merged, spoken = '') {
    const node = element('figure', {
      'data-disk': String(disk.index),
      'data-kind': disk.kind,
      'data-source': disk.source,
      'data-files': disk.written.join(' '),
      'data-marked': String(disk.marked),
    });
    if (merged) node.dataset.merged = String(marks.size);
    const caption = element('figcaption', {id: `disk-${figures}`});
    node.setAttribute('aria-labelledby', `disk-${figures}`);
    figures += 1;
    caption.appendChild(element('strong', {}, merged ? disk.source :
        text.diskLine(disk.index + 1, disk.source)));
    caption.appendChild(document.createTextNode(
        `: ${text.quote(disk.label || text.unnamed)}${text.sep}` +
        `${text.media(disk.media)}${text.sep}` +
        `${text.found[disk.cutOff ? 'cut-id' : disk.finding]}`));
    // What the picture shows, in words: the files it gave and its marks.
    if (disk.written.length > 0)
      caption.appendChild(element('span', {class: 'gave'},
          text.gave(disk.written.join(text.sep))));
    if (disk.marked + disk.twice + disk.missing > 0)
      caption.appendChild(element('span', {class: 'counts'}, text.countsJoin +
          text.pictureCounts(disk.marked, disk.twice, disk.missing)));
    // The merged disk's mended sectors, with their dumps, in words.
    if (spoken) caption.appendChild(element('span', {class: 'mended'},
                                            spoken));
    caption.appendChild(document.createTextNode(text.captionEnd));
    node.appendChild(caption);
    const draw = (d) => Picture.draw(d, text, marks);
    node.appendChild(disk.mapped === false ? Requests.pendingMap(disk, draw) :
                                             draw(disk));
    // A disk not of the set: the files of its own file system.
    if (disk.kind === 'other') node.appendChild(FsView.pending(disk));
    return node;
  }

  // Beyond this many, the disks of no kind of the set fold away behind
  // those of the set.
  const UnfoldedOthers = 4;

  // The legend first, then the merged disks (their files are the ones
  // kept), then every disk of every file: the set's, and the others,
  // folded when there are many. With no disk, no heading either.
  function disks(node, reads, text, merges = []) {
    node.textContent = '';
    figures = 0;
    Requests.reset();
    const merged = merges.filter((m) => m.read);
    const all = reads.flatMap((r) => r.disks);
    const shown = merged.length + all.length > 0;
    node.hidden = !shown;
    document.getElementById('disks-title').hidden = !shown;
    if (!shown) return;
    node.appendChild(Picture.legend(text, merged.length > 0));
    for (const merge of merged)
      for (const disk of merge.read.disks)
        node.appendChild(figure(disk, text, Merge.marks(merge), true,
                                Merge.spoken(merge, reads)));
    const others = all.filter((d) => d.kind === 'other');
    const fold = others.length > UnfoldedOthers &&
        others.length < all.length;
    for (const disk of fold ? all.filter((d) => d.kind !== 'other') : all)
      node.appendChild(figure(disk, text, new Map(), false));
    if (!fold) return;
    const details = element('details', {class: 'others'});
    details.appendChild(element('summary', {},
                                text.otherDisks(others.length)));
    for (const disk of others)
      details.appendChild(figure(disk, text, new Map(), false));
    node.appendChild(details);
  }

  function files(node, written, text) {
    node.textContent = '';
    if (written.length === 0)
      node.appendChild(element('li', {}, text.noFiles));
    for (const file of written)
      node.appendChild(element('li', {},
          `${file.name} (${file.bytes.length} ${text.bytes})`));
  }

  return {readAccount, summary, log, disks, files, element, list};
})();
