// A disk's own file system, drawn inside the section of a disk that is not
// one of the set's: its kind and its files (name, size, type, state), each
// saved by a tap on its name, and all of them as one zip with the names
// and bytes of `d88 get`; a disk of none says so. The worker is asked for
// the listing when the section is first shown (at once, or when the list
// it is folded in opens), for a file or the zip when tapped.
'use strict';

const FsView = (() => {
  function words() {
    return FsTexts[document.documentElement.lang === 'ja' ? 'ja' : 'en'];
  }

  // Where the worker finds the disk: the chosen file, its part, the disk's
  // number in that part.
  function where(disk) {
    return {file: disk.file, part: disk.part,
            disk: disk.index - disk.part * 64};
  }

  // Hands `bytes` to the browser to save as `name`: the link stays in the
  // row, so that the file can be taken again.
  function offer(row, link, bytes, name, type) {
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], {type}));
    link.download = name;
    link.click();
    row.dataset.saved = 'true';
  }

  function facts(file, w) {
    const parts = [w.bytes(file.size), w.types[file.type] || file.type,
      w.states[file.state] || file.state];
    const bad = file.bad.map((s) => w.sector(s.track, s.r));
    return parts.join(w.sep) + (bad.length > 0 ?
      `${w.sep}${bad.join(w.sep)}` : '');
  }

  function fileRow(disk, file, w) {
    const row = Render.element('li', {class: 'fs-file',
                                      'data-path': file.path,
                                      'data-state': file.state});
    const button = Render.element('button', {type: 'button'}, file.path);
    const link = Render.element('a', {class: 'fs-download', hidden: ''});
    const told = Render.element('span', {class: 'fs-facts'}, facts(file, w));
    button.addEventListener('click', () => {
      Requests.ask(Object.assign({type: Protocol.ReadFs, what: 'file',
                                  index: file.index}, where(disk)),
      (message) => {
        if (!message.bytes) {
          told.textContent = `${facts(file, w)}${w.sep}${w.saveFailed}`;
          return;
        }
        offer(row, link, message.bytes, file.saveAs.split('/').pop(),
              'application/octet-stream');
      });
    });
    row.append(button, told, link);
    return row;
  }

  function draw(section, disk, listing) {
    const w = words();
    section.textContent = '';
    section.classList.remove('fs-pending');
    if (!listing) {
      section.dataset.fs = 'failed';
      section.appendChild(Render.element('p', {}, w.failed));
      return;
    }
    section.dataset.fs = listing.fs || 'none';
    if (!listing.fs) {
      section.appendChild(Render.element('p', {}, w.none));
      return;
    }
    section.appendChild(Render.element('h4', {},
        w.title(w.kinds[listing.fs] || listing.fs)));
    section.appendChild(Render.element('p', {}, w.count(listing.files.length) +
        (listing.files.length > 0 ? w.space + w.saveHint : '')));
    if (listing.files.length === 0) return;
    const zip = Render.element('button', {type: 'button', class: 'fs-zip'},
                               w.saveAll);
    const zipLink = Render.element('a', {class: 'fs-download', hidden: ''});
    zip.addEventListener('click', () => {
      Requests.ask(Object.assign({type: Protocol.ReadFs, what: 'zip'},
                                 where(disk)), (message) => {
        if (!message.bytes) {
          zip.textContent = `${w.saveAll}: ${w.saveFailed}`;
          return;
        }
        offer(section, zipLink, message.bytes, w.zipName(disk.index + 1),
              'application/zip');
      });
    });
    section.append(zip, zipLink);
    const list = Render.element('ul', {class: 'fs-files'});
    for (const file of listing.files) list.appendChild(fileRow(disk, file, w));
    section.appendChild(list);
  }

  function shown(section) {
    return section.isConnected && !section.closest('details:not([open])');
  }

  // The section of `disk` (a disk event as render.js keeps it), to be put
  // in the disk's figure.
  function pending(disk) {
    const w = words();
    const section = Render.element('section', {class: 'fs fs-pending'});
    section.appendChild(Render.element('p', {}, disk.member !== null ?
      w.inArchive : w.reading));
    // The page has the chosen files' bytes, not an archive member's.
    if (disk.member !== null) {
      section.classList.remove('fs-pending');
      section.dataset.fs = 'in-archive';
      return section;
    }
    section.request = () => {
      section.request = null;
      Requests.ask(Object.assign({type: Protocol.ReadFs, what: 'list'},
                                 where(disk)),
      (message) => draw(section, disk, message.listing));
    };
    // Once the figure is in place: shown at once unless folded away.
    queueMicrotask(() => {
      if (section.request && shown(section)) section.request();
    });
    return section;
  }

  document.addEventListener('toggle', (event) => {
    if (!event.target.open) return;
    for (const section of event.target.querySelectorAll('.fs-pending'))
      if (section.request && shown(section)) section.request();
  }, true);

  return {pending};
})();
