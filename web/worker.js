// Runs the tool for the page. The tool's code is fetched and compiled once,
// when the worker starts; each chosen file gets an instance of its own, as
// each command-line run gets a process, reading the file from its memory
// (or in place, for a very large one) and writing into its own memory. The files of one set pass
// from each instance's folder to the next one's, as the command line's
// runs share the working directory.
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

async function run(files) {
  let status = 0;
  let memory = 0;
  let written = new Map();
  let tool = null;
  for (let index = 0; index < files.length; ++index) {
    const file = files[index];
    tool = await instantiate();
    const fs = tool.FS;
    fs.mkdir('/input');
    // WORKERFS reads the file in place, but each read of it is a slice of
    // the file taken anew, and a walk makes thousands: a file that fits is
    // copied into the tool's memory first.
    if (file.size <= InMemoryLimit)
      fs.writeFile('/input/' + file.name,
                   new Uint8Array(await file.arrayBuffer()));
    else
      fs.mount(fs.filesystems.WORKERFS, {files: [file]}, '/input');
    fs.mkdir('/work');
    for (const [name, bytes] of written) fs.writeFile('/work/' + name, bytes);
    fs.chdir('/work');
    const code = tool.ccall('d88extract_run', 'number', ['string', 'string'],
                            ['/input/' + file.name, '/account.json']);
    let account = null;
    try {
      account = JSON.parse(fs.readFile('/account.json', {encoding: 'utf8'}));
    } catch (error) {
      account = null;
    }
    const fileStatus = code < 0 ? 1 : code;
    if (fileStatus !== 0) status = 1;
    written = new Map(filesIn(fs, '/work').map(
        (name) => [name, fs.readFile('/work/' + name)]));
    memory = Math.max(memory, tool.HEAP8 ? tool.HEAP8.length : 0);
    postMessage({type: Protocol.FileDone, index, name: file.name,
                 status: fileStatus, account});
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
