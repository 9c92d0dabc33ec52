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

importScripts('protocol.js');

let compiled = null;
// Files up to this size are read from the tool's memory (see run).
const InMemoryLimit = 128 * 1024 * 1024;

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

// WORKERFS reads each slice of the file anew, and a walk makes thousands
// of small reads: that, not the walk, made a large file ten times slower
// than from memory. Its reads come instead from blocks of the file, 4 MiB
// each at 4 MiB boundaries, the last few kept (the tool's reader and the
// account's each scan the disks, then walk them), which also tell the page
// how far the run is. A few bytes read outside them (a header's size
// field, as the account counts the disks beyond the 64th) are read with a
// small block of their own rather than a large one.
const BlockSize = 4 * 1024 * 1024;
const KeptBlocks = 6;
const SmallRead = 8;
const SmallBlockSize = 4096;

function readThroughBlocks(fs, index, name) {
  const reader = new FileReaderSync();
  const blocks = new Map();  // start to bytes, the latest used last
  let small = null;          // {start, bytes}
  let told = 0;
  const slice = (file, start, size) => new Uint8Array(reader.readAsArrayBuffer(
      file.slice(start, Math.min(start + size, file.size))));
  const block = (file, start) => {
    let bytes = blocks.get(start);
    if (bytes) {
      blocks.delete(start);
    } else {
      bytes = slice(file, start, BlockSize);
      if (blocks.size === KeptBlocks) blocks.delete(blocks.keys().next().value);
      const last = start + bytes.length;
      if (last - told >= BlockSize || last === file.size) {
        told = Math.max(told, last);
        postMessage({type: Protocol.Progress, index, name, bytes: last,
                     size: file.size});
      }
    }
    blocks.set(start, bytes);
    return bytes;
  };
  fs.filesystems.WORKERFS.stream_ops.read =
    (stream, buffer, offset, length, position) => {
      const file = stream.node.contents;
      if (position >= file.size) return 0;
      const end = Math.min(position + length, file.size);
      const first = position - position % BlockSize;
      if (length <= SmallRead && !blocks.has(first) &&
          end - first <= BlockSize) {
        if (!small || position < small.start ||
            end > small.start + small.bytes.length)
          small = {start: position, bytes: slice(file, position,
                                                 SmallBlockSize)};
        buffer.set(small.bytes.subarray(position - small.start,
                                        end - small.start), offset);
        return end - position;
      }
      for (let at = position; at < end;) {
        const start = at - at % BlockSize;
        const bytes = block(file, start);
        const stop = Math.min(end, start + bytes.length);
        buffer.set(bytes.subarray(at - start, stop - start),
                   offset + (at - position));
        at = stop;
      }
      return end - position;
    };
}

// The kinds of the set, as the accounts name them.
const Kinds = ['system', 'scenario', 'campaign'];
// A run reads at most this many disks of an image (the tool's limit).
const DisksPerRun = 64;

// Puts `input` (a File, with its bytes when they fit memory, and the
// offset of the part that is run) at /input/NAME in the tool's folder.
function placeInput(fs, input, index) {
  fs.mkdir('/input');
  const name = input.file.name;
  if (input.bytes) {
    fs.writeFile('/input/' + name, input.offset > 0 ?
        input.bytes.subarray(input.offset) : input.bytes);
  } else {
    readThroughBlocks(fs, index, name);
    if (input.offset > 0)
      fs.mount(fs.filesystems.WORKERFS,
               {blobs: [{name, data: input.file.slice(input.offset)}]},
               '/input');
    else
      fs.mount(fs.filesystems.WORKERFS, {files: [input.file]}, '/input');
  }
  return '/input/' + name;
}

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
      const more = last && last.moreDisks && last.next !== null;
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

// A disk's map, asked for by the page: the part of the file that holds it
// run again with that disk mapped, and its disk event alone kept.
async function mapDisk(request) {
  const input = kept && kept.inputs[request.file];
  let found = null;
  if (input && request.part < input.offsets.length) {
    const one = await runOne(new Map(), (fs) => placeInput(fs,
        {file: input.file, bytes: input.bytes,
         offset: input.offsets[request.part]}, request.file),
    {image: request.image, disk: request.disk});
    tagAccount(one.account, {file: request.file, part: request.part,
                             firstDisk: request.part * DisksPerRun});
    let image = -1;
    for (const event of one.account ? one.account.events : []) {
      if (event.event === 'image') image += 1;
      if (event.event === 'disk' && image === request.image &&
          event.index === request.part * DisksPerRun + request.disk)
        found = event;
    }
  }
  postMessage(Object.assign({}, request, {type: Protocol.DiskMapped,
                                          event: found}));
}

// A sector's records with their bytes in each image asked for: a copy of a
// disk of the set, a merge's dumps and merged image.
async function sectorBytes(request) {
  const images = [];
  if (request.kind && kept && kept.merges[request.kind]) {
    const merge = kept.merges[request.kind];
    images.push(...merge.dumps);
    if (merge.image) images.push(merge.image);
  } else if (kept) {
    const copy = kept.copies.get(`${request.file},${request.part},` +
                                 `${request.image},${request.copyKind}`);
    if (copy) images.push(copy);
  }
  const tool = await instantiate();
  const fs = tool.FS;
  const found = images.map((bytes, i) => {
    fs.writeFile(`/${i}.d88`, bytes);
    if (tool.ccall('d88extract_sector', 'number',
                   ['string', 'number', 'number', 'number', 'string'],
                   [`/${i}.d88`, 0, request.track, request.r,
                     '/sector.json']) !== 1)
      return null;
    try {
      return JSON.parse(fs.readFile('/sector.json', {encoding: 'utf8'}))
          .records;
    } catch (error) {
      return null;
    }
  });
  postMessage(Object.assign({}, request, {type: Protocol.SectorBytes,
                                          images: found}));
}

onmessage = (event) => {
  const message = event.data;
  const failed = (error) =>
    postMessage({type: Protocol.RunFailed, reason: String(error)});
  if (message.type === Protocol.Run) run(message.files).catch(failed);
  // A request that fails is answered with nothing, and the run stays.
  if (message.type === Protocol.MapDisk)
    mapDisk(message).catch(() => postMessage(
        Object.assign({}, message, {type: Protocol.DiskMapped, event: null})));
  if (message.type === Protocol.ReadSector)
    sectorBytes(message).catch(() => postMessage(
        Object.assign({}, message, {type: Protocol.SectorBytes, images: []})));
};

start();
