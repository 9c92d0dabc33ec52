// The disks of a run, each with its caption and picture (picture.js): the
// legend first, then the merged disks (their files are the ones kept), then
// the set's disks of every file, the first few drawn and the rest folded
// behind "show all", then the disks that are not of the set, always folded.
// A folded disk is drawn when its fold is first opened; a disk the run did
// not map (one of no kind) is asked for once drawn (requests.js).
'use strict';

const Disks = (() => {
  const element = Render.element;
  // Pictures of the set's kinds drawn before the "show all" fold.
  const UnfoldedSetDisks = 4;

  let figures = 0;  // the captions drawn, each with an id of its own
  function figure(disk, text, marks, merged, spoken) {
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
        `${text.captionSep}${text.quote(disk.label || text.unnamed)}` +
        `${text.sep}${text.media(disk.media)}${text.sep}` +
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

  // Appends the figures of `entries` ([disk, marks, merged, spoken]) to
  // `parent`, each picture scrolled to its files once in view, and asks for
  // the maps of those not mapped.
  function drawInto(parent, entries, text) {
    for (const [disk, marks, merged, spoken] of entries) {
      const made = figure(disk, text, marks, merged, spoken);
      parent.appendChild(made);
      Picture.scrollToFiles(made);
    }
    Requests.mapShown(parent);
  }

  // A fold of `entries`, drawn when first opened.
  function fold(node, kind, label, entries, text) {
    const details = element('details', {class: 'fold', 'data-fold': kind,
                                        'data-count': String(entries.length)});
    details.appendChild(element('summary', {}, label));
    details.addEventListener('toggle', () => {
      if (!details.open || details.dataset.drawn) return;
      details.dataset.drawn = 'true';
      drawInto(details, entries, text);
    });
    node.appendChild(details);
  }

  function draw(node, reads, text, merges = []) {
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
    const ofSet = merged.flatMap((m) => m.read.disks.map(
        (d) => [d, Merge.marks(m), true, Merge.spoken(m, reads)])).concat(all.filter(
        (d) => d.kind !== 'other').map((d) => [d, new Map(), false]));
    const others = all.filter((d) => d.kind === 'other')
                      .map((d) => [d, new Map(), false]);
    drawInto(node, ofSet.slice(0, UnfoldedSetDisks), text);
    if (ofSet.length > UnfoldedSetDisks)
      fold(node, 'set', text.showAll(ofSet.length),
           ofSet.slice(UnfoldedSetDisks), text);
    if (others.length > 0)
      fold(node, 'others', text.otherDisks(others.length), others, text);
  }

  return {draw};
})();
