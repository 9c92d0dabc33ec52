// Reads the tool's accounts into what the page draws, and draws the
// messages and the files; the summary is summary.js's, the disks disks.js's.
// Every name that comes from the user's files is set as text, never as
// markup.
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

  // A line as the tool wrote it, without its line feed.
  function lineText(line) {
    return sjis.decode(bytesOf(line.bytes)).replace(/\n$/, '');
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
  // A line of standard output is the progress of the file the next file
  // event tells of (`file`).
  function readAccount(name, account) {
    const read = {name, disks: [], files: [], lines: [], archive: null,
                  ends: []};
    let member = null;
    let disk = null;
    let progress = [];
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
        for (const line of progress) line.file = event.name;
        progress = [];
      }
      if (event.event === 'end') {
        read.ends.push(event);
        // The file ended inside its last disk before its identification
        // sector: cut off, rather than a disk of another kind.
        if (disk && disk.finding === 'no-id' &&
            (event.truncated || event.readFailed))
          disk.cutOff = true;
      }
      if (event.event === 'line') {
        const line = Object.assign({file: null}, event);
        if (line.stream === 1) progress.push(line);
        read.lines.push(line);
      }
    }
    return read;
  }

  function list(items, attributes = {}) {
    const ul = element('ul', attributes);
    for (const item of items) ul.appendChild(element('li', {}, item));
    return ul;
  }

  // The messages of each file's run: the tool's standard error as the tool
  // wrote it (with its English beside it, but for Japanese), and the
  // progress of each file in the page's words.
  function log(node, reads, lang, text) {
    node.textContent = '';
    for (const read of reads) {
      const group = element('section', {'data-file': read.name});
      group.appendChild(element('h3', {}, read.name));
      for (const line of read.lines) {
        const row = element('div', {class: 'line',
                                    'data-severity': line.severity,
                                    'data-stream': String(line.stream)});
        // The border's colour says it to the eye; this, to a screen reader.
        row.appendChild(element('span', {class: 'severity'},
                                text.severity[line.severity]));
        if (line.file !== null) {
          row.dataset.output = line.file;
          row.appendChild(element('span', {class: 'text'},
                                  text.cutting(line.file)));
          group.appendChild(row);
          continue;
        }
        const shown = lineText(line);
        row.appendChild(element('span', {class: 'text', lang: 'ja'}, shown));
        if (lang !== 'ja' && line.english.replace(/\n$/, '') !== shown)
          row.appendChild(element('span', {class: 'english', lang: 'en'},
                                  line.english.replace(/\n$/, '')));
        group.appendChild(row);
      }
      node.appendChild(group);
    }
  }

  // Each file written, its name a link that saves it alone.
  let fileUrls = [];
  function files(node, written, text) {
    node.textContent = '';
    for (const url of fileUrls) URL.revokeObjectURL(url);
    fileUrls = [];
    if (written.length === 0)
      node.appendChild(element('li', {}, text.noFiles));
    for (const file of written) {
      const url = URL.createObjectURL(
          new Blob([file.bytes], {type: 'application/octet-stream'}));
      fileUrls.push(url);
      const li = element('li');
      const link = element('a', {href: url, download: file.name,
                                 class: 'file'}, file.name);
      li.appendChild(link);
      li.appendChild(document.createTextNode(
          ` (${file.bytes.length} ${text.bytes})`));
      node.appendChild(li);
    }
  }

  // The summary as plain text, as a user pastes it into a message: its
  // heading, its paragraphs and its items, folded ones included.
  function plainText(node) {
    const out = [];
    for (const part of node.querySelectorAll('h2, p, li')) {
      if (part.closest('#save, #tools, .save-merged') ||
          part.querySelector('li'))
        continue;
      const said = part.textContent.trim();
      if (said) out.push(part.tagName === 'LI' ? `- ${said}` : said);
    }
    return out.join('\n') + '\n';
  }

  return {readAccount, log, files, element, list, lineText, plainText,
          setKinds};
})();
