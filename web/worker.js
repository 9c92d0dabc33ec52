// Runs the tool for the page. The tool's code is fetched and compiled once,
// when the worker starts; each chosen file gets an instance of its own, as
// each command-line run gets a process, reading the file from its memory
// (or in place, for a very large one) and writing into its own memory. The
// files of one set pass from each instance's folder to the next one's, as
// the command line's runs share the working directory. A file of more than
// 64 disks is run again from its 65th disk, 64 disks at a time. Where
// several images of a set (files, or members of archives) hold a disk of
// one kind, those disks are dumps of one disk: the last run merges them,
// and its files replace theirs. After a run, the worker answers the page's
// requests for a disk's map and a sector's bytes from the files it kept.
'use strict';

importScripts('protocol.js', 'worker_input.js', 'worker_requests.js',
              'worker_fs.js');

let compiled = null;

function startFailed(reason) {
  postMessage({type: Protocol.StartFailed, reason: String(reason)});
}

async function start() {
  if (typeof WebAssembly !== 'object') return startFailed('no WebAssembly');
  try {
    importScripts('d88extract.js');
    const response = await fetch('d88extract.wasm');
    if (!response.ok) throw new Error(`d88extract.wasm: ${response.status}`);
    compiled = await WebAssembly.compile(await response.arrayBuffer());
  } catch (error) {
    return startFailed(error);
  }
  postMessage({type: Protocol.Ready});
}

// A fresh instance of the compiled tool; its streams go nowhere, since the
// account carries every line it writes.
function instantiate() {
  return D88Extract({
    thisProgram: 'd88extract',
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports)
          .then((instance) => receive(instance, compiled));
      return {};
    },
    preRun: [(module) => module.FS.init(null, () => {}, () => {})],
  });
}

function filesIn(fs, dir) {
  return fs.readdir(dir).filter((n) => n !== '.' && n !== '..').sort();
}

// The kinds of the set, as the accounts name them.
const Kinds = ['system', 'scenario', 'campaign'];
// A run reads at most this many disks of an image (the tool's limit).
const DisksPerRun = 64;

// Runs the tool on `path` in a fresh instance over the files of `written`,
// as the next command-line run in the same folder, with the copies of its
// disks in /copies; `map` ({image, disk}) asks for one more disk's map.
async function runOne(written, place, map = null) {
  const tool = await instantiate();
  const fs = tool.FS;
  const path = place(fs);
  fs.mkdir('/work');
  for (const [name, bytes] of written) fs.writeFile('/work/' + name, bytes);
  fs.mkdir('/copies');
  fs.chdir('/work');
  const code = tool.ccall('d88extract_run', 'number',
                          ['string', 'string', 'string', 'number', 'number'],
                          [path, '/account.json', '/copies',
                            map ? map.image : -1, map ? map.disk : -1]);
  let account = null;
  try {
    account = JSON.parse(fs.readFile('/account.json', {encoding: 'utf8'}));
  } catch (error) {
    account = null;
  }
  // The copies, by image and kind ("1-system.d88").
  const copied = [];
  for (const name of filesIn(fs, '/copies')) {
    const found = /^(\d+)-([a-z]+)\.d88$/.exec(name);
    if (found)
      copied.push({image: Number(found[1]), kind: found[2],
                   bytes: fs.readFile('/copies/' + name)});
  }
  copied.sort((a, b) => a.image - b.image);
  return {
    tool,
    status: code < 0 ? 1 : code,
    account,
    copied,
    written: new Map(filesIn(fs, '/work').map(
        (name) => [name, fs.readFile('/work/' + name)])),
  };
}

// Each image's events of an account, numbered as the copies are: its
// member (hex, or null) and its end.
function imagesOf(account) {
  const images = [];
  for (const event of (account && account.events) || []) {
    if (event.event === 'image') images.push({member: event.member, end: null});
    if (event.event === 'end' && images.length > 0)
      images[images.length - 1].end = event;
  }
  return images;
}

// A part's account told as the page draws it: each disk numbered in the
// file (a part from the 65th disk on starts at 64), and tagged with where
// it lies, so that the page can ask for its map or a sector of it.
function tagAccount(account, where) {
  let image = -1;
  let disk = null;
  for (const event of (account && account.events) || []) {
    if (event.event === 'image') image += 1;
    if (event.event === 'disk') {
      Object.assign(event, {index: event.index + where.firstDisk,
                            file: where.file, part: where.part, image});
      disk = event.index;
    }
    if (event.event === 'file')
      Object.assign(event, {file: where.file, part: where.part, image, disk});
  }
  return account;
}

// The part of a run whose problems were only that its image held more
// disks than a run reads, now read by the next part: every file whole, the
// image read to its end, and no other problem line than that one.
function onlyMoreDisks(account) {
  const events = (account && account.events) || [];
  const files = events.filter((e) => e.event === 'file');
  const ends = events.filter((e) => e.event === 'end');
  const other = events.filter((e) => e.event === 'line' &&
      e.severity === 'problem' && !e.ofFile).length;
  return !events.some((e) => e.event === 'archive') &&
      files.every((f) => f.result === 'complete' && !f.failed && !f.twice) &&
      ends.every((e) => !e.readFailed && !e.truncated) &&
      other === ends.filter((e) => e.moreDisks).length;
}

// Merges the dumps of `kind` (the copies of its disk from several images)
// and, once merged, runs the tool on the merged disk, whose files replace
// the kind's files of the runs before.
async function merge(kind, dumps, written) {
  const tool = await instantiate();
  const fs = tool.FS;
  fs.mkdir('/dumps');
  const paths = dumps.map((dump, i) => {
    fs.writeFile(`/dumps/${i}.d88`, dump.bytes);
    return `/dumps/${i}.d88`;
  });
  const saved = tool.ccall('d88extract_merge', 'number',
                           ['string', 'string', 'string', 'string'],
                           [paths.join('\n'), kind, '/merged.d88',
                             '/merge.json']);
  let report = null;
  try {
    report = JSON.parse(fs.readFile('/merge.json', {encoding: 'utf8'}));
  } catch (error) {
    report = null;
  }
  const result = {kind, dumps: dumps.map((d) => d.where), report,
                  status: 1, account: null, written, tool: null, image: null};
  if (saved !== 1) return result;
  const merged = fs.readFile('/merged.d88');
  const one = await runOne(written, (mine) => {
    mine.mkdir('/input');
    mine.writeFile('/input/merged.d88', merged);
    return '/input/merged.d88';
  });
  tagAccount(one.account, {file: null, part: null, firstDisk: 0});
  return Object.assign(result, one, {image: merged});
}

// What the last run kept for the page's later requests: each file with
// its bytes where they fit memory, each image's copies, and each merge's
// dumps and merged image.
let kept = null;

async function run(files) {
  let status = 0;
  let memory = 0;
  let written = new Map();
  let tool = null;
  const dumps = {};
  kept = {inputs: [], copies: new Map(), merges: {}};
  for (let index = 0; index < files.length; ++index) {
    const file = files[index];
    // WORKERFS reads the file in place, but each read of it is a slice of
    // the file taken anew, and a walk makes thousands: a file that fits is
    // copied into the tool's memory first.
    const bytes = file.size <= InMemoryLimit ?
        new Uint8Array(await file.arrayBuffer()) : null;
    const input = {file, bytes, offset: 0};
    kept.inputs.push({file, bytes, offsets: []});
    for (let part = 0; ; ++part) {
      kept.inputs[index].offsets.push(input.offset);
      const one = await runOne(written,
                               (fs) => placeInput(fs, input, index));
      tool = one.tool;
      written = one.written;
      const images = imagesOf(one.account);
      // A file's own disks past the 64th (not an archive member's, whose
      // bytes the page does not hold): the next part starts there.
      const last = images.length === 1 && images[0].member === null ?
          images[0].end : null;
      // Each part starts behind the last disk read, so the parts end.
      const more = !!last && last.moreDisks && last.next > 0;
      if (more)
        Object.assign(last, {continued: true,
                             resolved: onlyMoreDisks(one.account)});
      if (one.status !== 0 && !(more && onlyMoreDisks(one.account)))
        status = 1;
      const where = {file: index, part, firstDisk: part * DisksPerRun};
      tagAccount(one.account, where);
      for (const copy of one.copied) {
        const image = images[copy.image] || {member: null};
        const dump = {where: {file: index, part, image: copy.image,
                              member: image.member},
                      bytes: copy.bytes};
        const list = dumps[copy.kind] = dumps[copy.kind] || [];
        // The parts of a file are one image: its last disk of the kind
        // stands for it, as on the command line.
        const same = list.findIndex((d) => part > 0 &&
            d.where.file === index && d.where.member === null);
        if (same >= 0) list[same] = dump;
        else list.push(dump);
        kept.copies.set(`${index},${part},${copy.image},${copy.kind}`,
                        copy.bytes);
      }
      memory = Math.max(memory, tool.HEAP8 ? tool.HEAP8.length : 0);
      postMessage({type: Protocol.FileDone, index, name: file.name, part,
                   firstDisk: where.firstDisk, status: one.status,
                   account: one.account});
      if (!more) break;
      input.offset += last.next;
    }
  }
  for (const kind of Kinds) {
    if (!dumps[kind] || dumps[kind].length < 2) continue;
    const merged = await merge(kind, dumps[kind], written);
    written = merged.written;
    if (merged.tool) tool = merged.tool;
    if (merged.status !== 0) status = 1;
    kept.merges[kind] = {dumps: dumps[kind].map((d) => d.bytes),
                         image: merged.image};
    postMessage({type: Protocol.MergeDone, kind, dumps: merged.dumps,
                 report: merged.report, status: merged.status,
                 account: merged.account, image: merged.image});
  }
  const names = [...written.keys()];
  let zip = null;
  if (tool && names.length > 0 &&
      tool.ccall('d88extract_save_zip', 'number', ['string', 'string'],
                 ['/files.zip', names.join('\n')]) === 1)
    zip = tool.FS.readFile('/files.zip');
  const list = names.map((name) => ({name, bytes: written.get(name)}));
  postMessage({type: Protocol.RunDone, status, files: list, zip, memory});
}

onmessage = (event) => {
  const message = event.data;
  const failed = (error) =>
    postMessage({type: Protocol.RunFailed, reason: String(error)});
  if (message.type === Protocol.Run) {
    dropRequests();
    run(message.files).catch(failed);
  }
  // A request that fails is answered with nothing, and the run stays.
  if (message.type === Protocol.MapDisk)
    request(message, mapDisk, {type: Protocol.DiskMapped, event: null});
  if (message.type === Protocol.ReadSector)
    request(message, sectorBytes, {type: Protocol.SectorBytes, images: []});
  if (message.type === Protocol.ReadFs)
    request(message, readFs, {type: Protocol.FsRead, listing: null,
                              bytes: null});
};

start();
