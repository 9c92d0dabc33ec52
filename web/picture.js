// A disk's picture: tracks left to right, sectors top to bottom, with track
// numbers (every 10) under it and sector numbers beside it, so that "track
// 17, sector 2" can be found. The sector numbers stand still while a wide
// disk's tracks scroll, and a disk is opened scrolled to the tracks its
// files lie on. Each cell's kind has a colour and, where a colour alone
// would not tell it from its neighbours, a glyph of its own; a merge's
// marks go over the cells they mark. The legend draws the same.
'use strict';

const Picture = (() => {
  const svgNs = 'http://www.w3.org/2000/svg';
  // A cell, in CSS px: narrower than tall, so that a phone shows many
  // tracks and each sector's number has a row of text's height.
  const cellWidth = 8;
  const cellHeight = 13;
  const glyphSize = 6;      // a glyph's or mark's square, in CSS px
  const axisWidth = 24;     // the sector numbers' column
  const bottom = 16;        // the track numbers' row

  // Each cell's letter to its name in Cells (protocol.js).
  const cellNames = new Map(Cells.flatMap(
      (cell) => [...cell.letters].map((letter) => [letter, cell.name])));

  // The glyph of a cell or mark in the square of side s at (x, y), as path
  // data; '' for none.
  const glyphs = {
    failed: (x, y, s) => `M${x} ${y}l${s} ${s}m0 ${-s}l${-s} ${s}`,
    twice: (x, y, s) => `M${x} ${y + s * 0.3}h${s}m${-s} ${s * 0.4}h${s}`,
    cut: (x, y, s) => `M${x} ${y + s}l${s} ${-s}`,
    // A merge's marks fill the whole square (6 CSS px): a plus for a sector
    // taken from another dump, a cross for good reads that differ.
    mended: (x, y, s) => {
      const arm = s * 3 / 8, bar = s / 4;
      return `M${x + arm} ${y}h${bar}v${arm}h${arm}v${bar}h${-arm}` +
          `v${arm}h${-bar}v${-arm}h${-arm}v${-bar}h${arm}z`;
    },
    conflict: (x, y, s) => `M${x} ${y}l${s} ${s}m0 ${-s}l${-s} ${s}`,
  };

  function node(tag, attributes = {}) {
    const made = document.createElementNS(svgNs, tag);
    for (const [name, value] of Object.entries(attributes))
      made.setAttribute(name, value);
    return made;
  }

  function label(svg, x, y, anchor, text) {
    const made = node('text', {x, y, 'text-anchor': anchor, class: 'axis'});
    made.textContent = text;
    svg.appendChild(made);
  }

  function sized(tag, width, height, attributes) {
    return node(tag, Object.assign({width, height,
                                    viewBox: `0 0 ${width} ${height}`},
                                   attributes));
  }

  // `marks`: "track,sector" to "mended" or "conflict" (Merge.marks).
  function draw(disk, text, marks = new Map()) {
    const tracks = Math.max(disk.tracks.length, 1);
    const width = tracks * cellWidth;
    const height = disk.sectors * cellHeight + bottom;
    const svg = sized('svg', width, height, {role: 'img', class: 'map',
                                             'data-cell': String(cellWidth)});
    const alt = `${text.picture(tracks, disk.sectors)}${text.captionSep}` +
        text.pictureCounts(disk.marked, disk.twice, disk.missing) +
        text.captionEnd;
    svg.setAttribute('aria-label', alt);
    const title = node('title');
    title.textContent = alt;
    svg.appendChild(title);
    const axis = sized('svg', axisWidth, height, {class: 'sectors',
                                                  'aria-hidden': 'true'});
    for (let r = 1; r <= disk.sectors; ++r)
      label(axis, axisWidth - 4, r * cellHeight - 2, 'end', String(r));
    for (let t = 0; t < tracks; t += 10)
      label(svg, t * cellWidth + cellWidth / 2, height - 3, 'middle',
            String(t));
    const cells = {};
    const marked = {};
    const add = (table, name, d) => {
      table[name] = (table[name] || '') + d;
    };
    const inset = (cellWidth - 1 - glyphSize) / 2;
    const drop = (cellHeight - 1 - glyphSize) / 2;
    let first = -1;  // the first track a run reads
    disk.tracks.forEach((row, t) => {
      for (let r = 0; r < row.length; ++r) {
        const name = cellNames.get(row[r]) || 'absent';
        const x = t * cellWidth;
        const y = r * cellHeight;
        if (first < 0 && row[r] !== '.' && row[r] === row[r].toUpperCase())
          first = t;
        add(cells, name, `M${x} ${y}h${cellWidth - 1}v${cellHeight - 1}` +
                         `h${1 - cellWidth}z`);
        if (glyphs[name])
          add(marked, `glyph-${name}`,
              glyphs[name](x + inset, y + drop, glyphSize));
      }
    });
    for (const [at, mark] of marks) {
      const [t, r] = at.split(',').map(Number);
      if (t >= tracks || r < 1 || r > disk.sectors) continue;
      add(marked, `mark-${mark}`, glyphs[mark](
          t * cellWidth + inset, (r - 1) * cellHeight + drop, glyphSize));
    }
    for (const [name, d] of Object.entries(cells))
      svg.appendChild(node('path', {d, class: `cell-${name}`}));
    for (const [name, d] of Object.entries(marked))
      svg.appendChild(node('path', {d, class: name}));
    const frame = document.createElement('div');
    frame.className = 'map-frame';
    const scroller = document.createElement('div');
    scroller.className = 'tracks';
    scroller.dataset.first = String(Math.max(first, 0));
    scroller.appendChild(svg);
    frame.appendChild(axis);
    frame.appendChild(scroller);
    return frame;
  }

  // Scrolls the picture of `figure`, where it is wider than its frame, to
  // the first track a run reads, a track of room before it. Needs the
  // figure laid out; a hidden one stays at track 0.
  function scrollToFiles(figure) {
    const scroller = figure.querySelector('.tracks');
    if (!scroller || scroller.scrollWidth <= scroller.clientWidth) return;
    const first = Number(scroller.dataset.first);
    scroller.scrollLeft = Math.max(0, (first - 1) * cellWidth);
  }

  // One swatch: a cell of `cell`'s colour with its glyph, or a read cell
  // with the mark `mark`.
  function swatch(cell, mark) {
    const svg = node('svg', {viewBox: '0 0 8 8', class: 'swatch',
                             'aria-hidden': 'true'});
    svg.appendChild(node('path', {d: 'M0 0h8v8h-8z', class: `cell-${cell}`}));
    const glyph = mark || cell;
    if (glyphs[glyph])
      svg.appendChild(node('path', {d: glyphs[glyph](1, 1, glyphSize),
                                    class: `${mark ? 'mark' : 'glyph'}-${glyph}`}));
    return svg;
  }

  function legend(text, withMarks) {
    const ul = document.createElement('ul');
    ul.className = 'legend';
    const entries = Cells.map((cell) => [cell.name, null]).concat(
        withMarks ? [['read', 'mended'], ['read', 'conflict']] : []);
    for (const [cell, mark] of entries) {
      const li = document.createElement('li');
      li.appendChild(swatch(cell, mark));
      li.appendChild(document.createTextNode(text.legend[mark || cell]));
      ul.appendChild(li);
    }
    return ul;
  }

  return {draw, legend, scrollToFiles};
})();
