// A disk's picture: tracks left to right, sectors top to bottom, with track
// numbers (every 10) along it and sector numbers down it, so that "track
// 17, sector 2" can be found. Each cell's kind has a colour and, where a
// colour alone would not tell it from its neighbours, a glyph of its own;
// a merge's marks go over the cells they mark. The legend draws the same.
'use strict';

const Picture = (() => {
  const svgNs = 'http://www.w3.org/2000/svg';
  const size = 6;           // a cell, in the picture's units
  const left = 12;          // room for the sector numbers
  const bottom = 8;         // room for the track numbers
  const minimumCell = 6;    // CSS px: a cell is never drawn smaller

  // Each cell's letter to its name in Cells (protocol.js).
  const cellNames = new Map(Cells.flatMap(
      (cell) => [...cell.letters].map((letter) => [letter, cell.name])));

  // The glyph of a cell or mark at (x, y), as path data; '' for none.
  const glyphs = {
    failed: (x, y) => `M${x + 1} ${y + 1}l3 3m0 -3l-3 3`,
    twice: (x, y) => `M${x + 1} ${y + 1.5}h3m-3 2h3`,
    cut: (x, y) => `M${x + 0.5} ${y + 4.5}l4 -4`,
    // A merge's marks fill their cell's whole 6 units (6 CSS px at the
    // least), over the gap: a plus for a sector taken from another dump,
    // a cross for good reads that differ.
    mended: (x, y) => `M${x + 1.75} ${y - 0.5}h1.5v2.25h2.25v1.5h-2.25` +
        `v2.25h-1.5v-2.25h-2.25v-1.5h2.25z`,
    conflict: (x, y) => `M${x - 0.5} ${y - 0.5}l6 6m0 -6l-6 6`,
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

  // `marks`: "track,sector" to "mended" or "conflict" (Merge.marks).
  function draw(disk, text, marks = new Map()) {
    const tracks = Math.max(disk.tracks.length, 1);
    const width = left + tracks * size;
    const height = disk.sectors * size + bottom;
    const svg = node('svg', {viewBox: `${-left} 0 ${width} ${height}`,
                             role: 'img', class: 'map'});
    // Wide disks keep cells of at least minimumCell px: their frame
    // scrolls instead (style.css).
    svg.style.setProperty('--min-width', `${width / size * minimumCell}px`);
    const alt = `${text.picture(tracks, disk.sectors)}: ` +
        text.pictureCounts(disk.marked, disk.twice, disk.missing) +
        text.captionEnd;
    svg.setAttribute('aria-label', alt);
    const title = node('title');
    title.textContent = alt;
    svg.appendChild(title);
    for (let r = 1; r <= disk.sectors; ++r)
      label(svg, -1.5, (r - 1) * size + 4.6, 'end', String(r));
    for (let t = 0; t < tracks; t += 10)
      label(svg, t * size + size / 2, height - 1.5, 'middle', String(t));
    const cells = {};
    const marked = {};
    const add = (table, name, d) => {
      table[name] = (table[name] || '') + d;
    };
    disk.tracks.forEach((row, t) => {
      for (let r = 0; r < row.length; ++r) {
        const name = cellNames.get(row[r]) || 'absent';
        const x = t * size;
        const y = r * size;
        add(cells, name, `M${x} ${y}h${size - 1}v${size - 1}h${1 - size}z`);
        if (glyphs[name]) add(marked, `glyph-${name}`, glyphs[name](x, y));
      }
    });
    for (const [at, mark] of marks) {
      const [t, r] = at.split(',').map(Number);
      if (t >= tracks || r < 1 || r > disk.sectors) continue;
      add(marked, `mark-${mark}`, glyphs[mark](t * size, (r - 1) * size));
    }
    for (const [name, d] of Object.entries(cells))
      svg.appendChild(node('path', {d, class: `cell-${name}`}));
    for (const [name, d] of Object.entries(marked))
      svg.appendChild(node('path', {d, class: name}));
    const frame = document.createElement('div');
    frame.className = 'map-frame';
    frame.appendChild(svg);
    return frame;
  }

  // One swatch: a cell of `cell`'s colour with its glyph, or a held cell
  // with the mark `mark`.
  function swatch(cell, mark) {
    const svg = node('svg', {viewBox: '0 0 5 5', class: 'swatch',
                             'aria-hidden': 'true'});
    svg.appendChild(node('path', {d: 'M0 0h5v5h-5z', class: `cell-${cell}`}));
    const glyph = mark || cell;
    if (glyphs[glyph])
      svg.appendChild(node('path', {d: glyphs[glyph](0, 0),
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

  return {draw, legend};
})();
