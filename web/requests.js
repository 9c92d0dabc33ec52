// What the page asks the worker once a run is over, and draws of its
// answers: the map of a disk of no kind (a run maps only the set's disks,
// since another may be of any size), drawn when its picture is unfolded,
// and a sector's bytes as hex, each dump's side by side where dumps were
// merged. The worker answers one request at a time, in order.
'use strict';

const Requests = (() => {
  let post = null;     // sends a message to the worker
  let generation = 0;  // the run the pictures drawn are of
  let next = 0;        // the id of the next request
  const waiting = new Map();  // id to what draws its answer

  function words() {
    return DataTexts[document.documentElement.lang === 'ja' ? 'ja' : 'en'];
  }

  // `send` posts a message to the worker that serves the page's runs.
  function connect(send) {
    post = send;
  }

  // The pictures are drawn anew: answers to requests of before are dropped.
  function reset() {
    generation += 1;
    waiting.clear();
  }

  function ask(message, answer) {
    if (!post) return;
    const id = next++;
    waiting.set(id, {generation, answer});
    post(Object.assign({id}, message));
  }

  // An answer from the worker (DiskMapped, SectorBytes, FsRead).
  function answer(message) {
    const asked = waiting.get(message.id);
    waiting.delete(message.id);
    if (asked && asked.generation === generation) asked.answer(message);
  }

  // A disk's picture to come: a frame that asks for the disk's map when it
  // is first shown (at once, or when the list it is folded in opens) and
  // is then replaced with `draw(disk)`.
  function pendingMap(disk, draw) {
    const frame = Render.element('div', {class: 'map-frame map-pending'},
                                 words().mapping);
    frame.request = () => {
      frame.request = null;
      ask({type: Protocol.MapDisk, file: disk.file, part: disk.part,
           image: disk.image, disk: disk.index - disk.part * 64},
      (message) => {
        if (!message.event) {
          frame.textContent = words().mapFailed;
          return;
        }
        const mapped = Object.assign({}, disk, message.event, {
          index: disk.index, source: disk.source, label: disk.label,
          kind: disk.kind, written: disk.written});
        frame.replaceWith(draw(mapped));
      });
    };
    return frame;
  }

  // Asks for the maps of the pending pictures in `node` that are shown.
  function mapShown(node) {
    for (const frame of node.querySelectorAll('.map-pending')) {
      const folded = frame.closest('details:not([open])');
      if (!folded && frame.request) frame.request();
    }
  }
  // A list that opens shows its pictures; `toggle` does not bubble.
  document.addEventListener('toggle', (event) => {
    if (event.target.open) mapShown(event.target);
  }, true);

  function hexRows(hex) {
    const rows = [];
    for (let at = 0; at < hex.length; at += 32) {
      const bytes = hex.slice(at, at + 32).match(/../g) || [];
      rows.push(`${(at / 2).toString(16).padStart(4, '0')}  ` +
                bytes.join(' '));
    }
    return rows.join('\n');
  }

  // A disclosure of a sector's bytes in each image of `request` ({track, r}
  // and {kind} or {file, part, image, copyKind}), named by `names`, read
  // when it is first opened.
  function sectorBytes(request, names) {
    const w = words();
    const details = Render.element('details', {class: 'sector-bytes'});
    details.appendChild(Render.element('summary', {},
        w.showBytes(w.sector(request.track, request.r))));
    const body = Render.element('div', {class: 'sector-columns'},
                                w.readingBytes);
    details.appendChild(body);
    details.addEventListener('toggle', () => {
      if (!details.open || details.dataset.asked) return;
      details.dataset.asked = 'true';
      ask(Object.assign({type: Protocol.ReadSector}, request), (message) => {
        body.textContent = '';
        message.images.forEach((records, i) => {
          const column = Render.element('div', {class: 'sector-column'});
          column.appendChild(Render.element('h4', {}, names[i] || ''));
          if (!records || records.length === 0)
            column.appendChild(Render.element('p', {}, w.noRecord));
          for (const record of records || []) {
            column.appendChild(Render.element('p', {}, w.record(record.c,
                record.h, record.r, record.n, record.status, record.length,
                record.held)));
            column.appendChild(Render.element('pre', {class: 'hex'},
                                              hexRows(record.data)));
          }
          body.appendChild(column);
        });
        details.dataset.shown = 'true';
      });
    });
    return details;
  }

  // The bytes of each damaged sector that a file of a kind not merged
  // read, where the disk is its image's last of the kind (the one a run
  // copies): a disclosure each, after the affected files.
  function damaged(node, reads, merged) {
    const w = words();
    const disks = reads.flatMap((r) => r.disks);
    const seen = new Set();
    for (const file of reads.flatMap((r) => r.files)) {
      const at = file.failed || file.twice;
      if (!at || merged.has(file.kind) || file.file === null ||
          file.file === undefined)
        continue;
      const same = disks.filter((d) => d.kind === file.kind &&
          d.file === file.file && d.part === file.part &&
          d.image === file.image);
      const last = same[same.length - 1];
      const key = `${file.file},${file.part},${file.image},${at}`;
      if (!last || last.index !== file.disk || seen.has(key)) continue;
      seen.add(key);
      const disclosure = sectorBytes({file: file.file, part: file.part,
        image: file.image, copyKind: file.kind, track: at[0], r: at[1]},
      [last.source]);
      disclosure.querySelector('summary').textContent =
          `${file.name}: ${w.showBytes(w.sector(at[0], at[1]))}`;
      node.appendChild(disclosure);
    }
  }

  return {connect, reset, ask, answer, pendingMap, mapShown, sectorBytes,
          damaged};
})();
