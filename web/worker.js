// Runs the tool for the page. The tool's code is fetched and compiled once,
// when the worker starts; each chosen file gets an instance of its own, as
// each command-line run gets a process, reading the file from its memory
// (or in place, for a very large one) and writing into its own memory. The
// files of one set pass from each instance's folder to the next one's, as
// the command line's runs share the working directory. Where several files
// of a set hold a disk of one kind, those disks are dumps of one disk: the
// last run merges them, and its files replace theirs.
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

// Runs the tool on `path` in a fresh instance over the files of `written`,
// as the next command-line run in the same folder; `copies`, when given,
// is the folder for the copies of its disks (d88extract_run).
async function runOne(path, written, copies, place) {
  const tool = await instantiate();
  const fs = tool.FS;
  place(fs);
  fs.mkdir('/work');
  for (const [name, bytes] of written) fs.writeFile('/work/' + name, bytes);
  if (copies) fs.mkdir(copies);
  fs.chdir('/work');
  const code = tool.ccall('d88extract_run', 'number',
                          ['string', 'string', 'string'],
                          [path, '/account.json', copies || '']);
  let account = null;
  try {
    account = JSON.parse(fs.readFile('/account.json', {encoding: 'utf8'}));
  } catch (error) {
    account = null;
  }
  const copied = {};
  if (copies)
    for (const kind of Kinds)
      if (filesIn(fs, copies).includes(kind + '.d88'))
        copied[kind] = fs.readFile(`${copies}/${kind}.d88`);
  return {
    tool,
    status: code < 0 ? 1 : code,
    account,
    copied,
    written: new Map(filesIn(fs, '/work').map(
        (name) => [name, fs.readFile('/work/' + name)])),
  };
}

// Merges the dumps of `kind` (the copies of its disk from several files)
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
  const result = {kind, dumps: dumps.map((d) => d.index), report,
                  status: 1, account: null, written, tool: null};
  if (saved !== 1) return result;
  const merged = fs.readFile('/merged.d88');
  const one = await runOne('/input/merged.d88', written, null, (mine) => {
    mine.mkdir('/input');
    mine.writeFile('/input/merged.d88', merged);
  });
  return Object.assign(result, one);
}

async function run(files) {
  let status = 0;
  let memory = 0;
  let written = new Map();
  let tool = null;
  // Only a set of several files can hold dumps of one disk in separate
  // files; a single file keeps the command line's rule alone.
  const copies = files.length > 1 ? '/copies' : null;
  const dumps = {};
  for (let index = 0; index < files.length; ++index) {
    const file = files[index];
    // WORKERFS reads the file in place, but each read of it is a slice of
    // the file taken anew, and a walk makes thousands: a file that fits is
    // copied into the tool's memory first.
    const bytes = file.size <= InMemoryLimit ?
        new Uint8Array(await file.arrayBuffer()) : null;
    const one = await runOne('/input/' + file.name, written, copies, (fs) => {
      fs.mkdir('/input');
      if (bytes)
        fs.writeFile('/input/' + file.name, bytes);
      else {
        readThroughBlocks(fs, index, file.name);
        fs.mount(fs.filesystems.WORKERFS, {files: [file]}, '/input');
      }
    });
    tool = one.tool;
    if (one.status !== 0) status = 1;
    written = one.written;
    for (const [kind, copy] of Object.entries(one.copied))
      (dumps[kind] = dumps[kind] || []).push({index, bytes: copy});
    memory = Math.max(memory, tool.HEAP8 ? tool.HEAP8.length : 0);
    postMessage({type: Protocol.FileDone, index, name: file.name,
                 status: one.status, account: one.account});
  }
  for (const kind of Kinds) {
    if (!dumps[kind] || dumps[kind].length < 2) continue;
    const merged = await merge(kind, dumps[kind], written);
    written = merged.written;
    if (merged.tool) tool = merged.tool;
    postMessage({type: Protocol.MergeDone, kind, dumps: merged.dumps,
                 report: merged.report, status: merged.status,
                 account: merged.account});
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
  if (event.data.type !== Protocol.Run) return;
  run(event.data.files).catch((error) =>
    postMessage({type: Protocol.RunFailed, reason: String(error)}));
};

start();
