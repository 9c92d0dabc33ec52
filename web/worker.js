// One run of the tool, in a worker of its own: the chosen file is read in
// place (WORKERFS), the outputs are written into the worker's memory, and
// both standard streams come back byte for byte, line by line, in the
// run's order. The worker is thrown away after the run.
'use strict';

importScripts('d88extract.js');

onmessage = async (event) => {
  const file = event.data.file;
  const pending = {1: [], 2: []};
  const flush = (stream) => {
    const bytes = new Uint8Array(pending[stream]);
    pending[stream] = [];
    postMessage({type: 'line', stream, bytes}, [bytes.buffer]);
  };
  const put = (stream, byte) => {
    if (byte === null) return;
    pending[stream].push(byte & 0xFF);
    if (byte === 10) flush(stream);
  };
  const tool = await D88Extract({
    thisProgram: 'd88extract',
    // Both streams as bytes: emscripten's terminal would read them as
    // UTF-8, and the messages are Shift_JIS.
    preRun: [(module) => module.FS.init(
        null, (byte) => put(1, byte), (byte) => put(2, byte))],
  });
  const fs = tool.FS;
  fs.mkdir('/input');
  fs.mount(fs.filesystems.WORKERFS, {files: [file]}, '/input');
  fs.mkdir('/work');
  fs.chdir('/work');
  const status = tool.callMain(['/input/' + file.name]);
  for (const stream of [1, 2]) {
    if (pending[stream].length > 0) flush(stream);
  }
  const names = fs.readdir('/work').filter((n) => n !== '.' && n !== '..');
  names.sort();
  const files = names.map((name) => ({name, bytes: fs.readFile(name)}));
  let zip = null;
  if (names.length > 0 &&
      tool.ccall('d88extract_save_zip', 'number', ['string', 'string'],
                 ['/files.zip', names.join('\n')]) === 1)
    zip = fs.readFile('/files.zip');
  // The memory the run took at its peak: the tool's memory only grows.
  const memory = tool.HEAP8 ? tool.HEAP8.length : 0;
  postMessage({type: 'done', status, files, zip, memory});
};
