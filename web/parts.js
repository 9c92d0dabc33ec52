// What the page says of a file of more than 64 disks, which the worker runs
// in parts of 64 disks (worker.js): each part's name, and in the summary
// that the page read them all, and where the set's disks lie past the
// 64th, that they do.
'use strict';

const Parts = (() => {
  function words() {
    return DataTexts[document.documentElement.lang === 'ja' ? 'ja' : 'en'];
  }

  // The name of a part's read: the file's, with the disks it holds after
  // the first part.
  function name(message) {
    if (!message.firstDisk) return message.name;
    const disks = ((message.account && message.account.events) || [])
        .filter((e) => e.event === 'disk').length;
    return words().partName(message.name, message.firstDisk + 1,
                            message.firstDisk + Math.max(disks, 1));
  }

  // The read of a file's run (FileDone), named as above, and told which
  // part of the file it is (0 for the first).
  function read(message) {
    const made = Render.readAccount(name(message), message.account);
    made.part = message.part;
    made.partOf = {name: message.name, firstDisk: message.firstDisk,
                   account: message.account};
    return made;
  }

  // The parts' names anew, in the language shown, and their disks'.
  function rename(reads) {
    for (const part of reads.filter((r) => r.part)) {
      part.name = name(part.partOf);
      for (const disk of part.disks)
        disk.source = disk.member === null ? part.name :
            `${part.name}/${disk.member}`;
    }
  }

  // A line per file read in parts: its disks read 64 at a time, and where
  // a disk of the set was among those past the 64th, that the set's disks
  // lie there.
  function summary(node, reads) {
    const w = words();
    const files = new Map();  // file index to {name, disks, past}
    for (const read of reads) {
      for (const disk of read.disks) {
        if (disk.file === null || disk.file === undefined) continue;
        const file = files.get(disk.file) ||
            {name: read.name, disks: 0, past: false, parts: 0};
        file.disks = Math.max(file.disks, disk.index + 1);
        file.parts = Math.max(file.parts, disk.part + 1);
        if (disk.part > 0 && disk.kind !== 'other') file.past = true;
        if (disk.part === 0) file.name = read.name;
        files.set(disk.file, file);
      }
    }
    for (const file of files.values()) {
      if (file.parts < 2) continue;
      node.appendChild(Render.element('p', {class: 'parts'}, file.past ?
          w.pastDisks(file.name, file.disks) :
          w.readInParts(file.name, file.disks)));
    }
  }

  return {read, rename, summary};
})();
