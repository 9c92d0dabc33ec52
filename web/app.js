// The page: hands the chosen files to the tool in a worker (worker.js) and
// draws what the tool's account says of each run (render.js). The rules of
// the walk, the messages and the files are the tool's own.
'use strict';

// The language the address asks for (?lang=ja), else the browser's.
const asked = new URLSearchParams(location.search).get('lang');
const lang = asked === 'ja' || asked === 'en' ? asked :
    (navigator.language || '').toLowerCase().startsWith('ja') ? 'ja' : 'en';
const text = Texts[lang];
document.documentElement.lang = lang;
for (const node of document.querySelectorAll('[data-text]'))
  node.textContent = text[node.dataset.text];
for (const link of document.querySelectorAll('#languages a')) {
  if (link.lang === lang) link.setAttribute('aria-current', 'true');
}

const input = document.getElementById('file');
const drop = document.getElementById('drop');
const summary = document.getElementById('summary');
const save = document.getElementById('save');
const saved = document.getElementById('saved');
const log = document.getElementById('log');
const disks = document.getElementById('disks');
const list = document.getElementById('files');
const results = document.getElementById('results');
const download = document.getElementById('download');
const folder = document.getElementById('folder');

// The worker starts at once, so that the tool is fetched and compiled
// before the first file comes, and serves every run of the page.
let worker = null;
let toolState = 'starting';  // then 'ready' or 'failed'
let queued = null;           // files chosen before the tool was ready
let run = null;              // the run under way, or the last one
let busy = false;            // whether the worker is in a run

function zipName(name) {
  const stem = name.replace(/\.(tar\.(gz|bz2|xz)|tgz|tbz2?|txz)$/i, '')
                   .replace(/\.[^.]*$/, '');
  return (stem || 'd88extract') + '.zip';
}

function clear() {
  document.documentElement.removeAttribute('data-status');
  document.documentElement.removeAttribute('data-memory');
  document.documentElement.removeAttribute('data-progress');
  log.textContent = '';
  disks.textContent = '';
  list.textContent = '';
  saved.textContent = '';
  if (download.href) URL.revokeObjectURL(download.href);
  download.removeAttribute('href');
  download.removeAttribute('download');
  download.hidden = true;
  folder.hidden = true;
  save.hidden = true;
  results.hidden = true;
}

// The end of a run, in view and focused, phone size included.
function present() {
  summary.hidden = false;
  summary.appendChild(save);
  summary.scrollIntoView({block: 'start'});
  summary.focus({preventScroll: true});
}

function startFailed() {
  toolState = 'failed';
  busy = false;
  clear();
  summary.hidden = false;
  summary.dataset.outcome = 'start-failed';
  summary.removeAttribute('aria-busy');
  summary.textContent = '';
  summary.appendChild(Render.element('h2', {id: 'summary-title'},
                                                text.startFailed));
  if (run)
    summary.appendChild(Render.element('p', {class: 'chosen'},
        text.chosen(run.names.join(text.sep))));
  // A page opened as a file starts no worker, whatever the browser.
  summary.appendChild(Render.element('p', {class: 'advice'},
      location.protocol === 'file:' ? text.servedOnly : text.startFailedHelp));
  document.documentElement.dataset.status = 'start-failed';
  present();
}

// Gives up the run under way: its worker goes with it, and a fresh one
// serves the next run.
function stop() {
  worker.terminate();
  toolState = 'starting';
  queued = null;
  busy = false;
  Requests.connect((message) => worker.postMessage(message));
startWorker();
}

function cancel() {
  stop();
  summary.dataset.outcome = 'cancelled';
  summary.removeAttribute('aria-busy');
  summary.textContent = '';
  summary.appendChild(Render.element('h2', {id: 'summary-title'},
                                     text.cancelled));
  summary.appendChild(Render.element('p', {class: 'chosen'},
                                     text.chosen(run.names.join(text.sep))));
  present();
  document.documentElement.dataset.status = 'cancelled';
}

// How far the run of a large file has read it.
function progress(message) {
  const line = summary.querySelector('.progress');
  if (!line) return;
  line.textContent = text.progress(message.name, message.bytes, message.size);
  document.documentElement.dataset.progress = String(message.bytes);
}

function begin(files) {
  // Files chosen during a run start afresh.
  if (busy) stop();
  clear();
  run = {names: files.map((f) => f.name), sizes: files.map((f) => f.size),
         reads: [], merges: []};
  summary.hidden = false;
  summary.dataset.outcome = 'running';
  summary.setAttribute('aria-busy', 'true');
  summary.textContent = '';
  summary.appendChild(Render.element('h2', {id: 'summary-title'},
                                     text.running(run.names.join(text.sep))));
  summary.appendChild(Render.element('p', {class: 'progress',
                                           'aria-live': 'off'}));
  const stopButton = Render.element('button', {type: 'button', id: 'cancel'},
                                    text.cancel);
  stopButton.addEventListener('click', cancel);
  summary.appendChild(stopButton);
  if (toolState === 'failed') return startFailed();
  busy = true;
  if (toolState === 'starting') {
    queued = files;
    return;
  }
  worker.postMessage({type: Protocol.Run, files});
}

function fileDone(message) {
  const read = Render.readAccount(Parts.name(message), message.account);
  read.part = message.part;
  run.reads.push(read);
  Render.log(log, run.reads, lang, text);
  results.hidden = false;
}

// The merged disk's run is told as a file of its own in the messages.
function mergeDone(message) {
  const merge = Object.assign({}, message, {read: null});
  const names = Merge.dumpNames(merge, run.reads);
  if (message.account) {
    merge.read = Render.readAccount(
        text.mergedName(text.found[message.kind], names.join(text.sep)),
        message.account);
    merge.read.merged = true;
  }
  run.merges.push(merge);
  Render.log(log, run.reads.concat(run.merges.filter((m) => m.read)
                                             .map((m) => m.read)), lang, text);
}

function runDone(message) {
  busy = false;
  const files = message.files;
  run.files = files;
  Merge.settle(run.reads, run.merges);
  const status = Merge.status(run.reads, run.merges, message.status);
  Render.summary(summary, {reads: run.reads, merges: run.merges, status,
                           files, sizes: run.sizes}, text, lang);
  Render.disks(disks, run.reads, text, run.merges);
  Requests.mapShown(disks);
  Render.files(list, files, text);
  save.hidden = files.length === 0;
  if (message.zip) {
    download.href = URL.createObjectURL(
        new Blob([message.zip], {type: 'application/zip'}));
    download.download = run.names.length > 1 ? 'd88extract-files.zip' :
                                               zipName(run.names[0]);
    download.hidden = false;
    folder.hidden = !('showDirectoryPicker' in window);
  }
  document.documentElement.dataset.memory = String(message.memory);
  present();
  // Set last: the run is over once it is there.
  document.documentElement.dataset.status = String(status);
}

function startWorker() {
  try {
    worker = new Worker('worker.js');
  } catch (error) {
    return startFailed();
  }
  worker.onerror = (event) => {
    event.preventDefault();
    startFailed();
  };
  worker.onmessage = (event) => {
    const message = event.data;
    if (message.type === Protocol.Ready) {
      toolState = 'ready';
      if (queued) worker.postMessage({type: Protocol.Run, files: queued});
      queued = null;
    } else if (message.type === Protocol.StartFailed) {
      startFailed();
    } else if (message.type === Protocol.FileDone) {
      fileDone(message);
    } else if (message.type === Protocol.Progress) {
      progress(message);
    } else if (message.type === Protocol.MergeDone) {
      mergeDone(message);
    } else if (message.type === Protocol.DiskMapped ||
               message.type === Protocol.SectorBytes ||
               message.type === Protocol.FsRead) {
      Requests.answer(message);
    } else if (message.type === Protocol.RunDone) {
      runDone(message);
    } else if (message.type === Protocol.RunFailed) {
      // The tool's own fault: the page starts it afresh for the next run.
      busy = false;
      worker.terminate();
      toolState = 'starting';
      startWorker();
      Render.summary(summary, {reads: run.reads, status: 1, files: []},
                     text, lang);
      summary.insertBefore(Render.element('p', {}, text.runFailed),
                           summary.children[1] || null);
      present();
      document.documentElement.dataset.status = '1';
    }
  };
}

input.addEventListener('change', () => {
  if (input.files.length > 0) begin([...input.files]);
  input.value = '';
});
// A drop anywhere starts a run; the browser never opens the file itself.
for (const type of ['dragenter', 'dragover'])
  document.addEventListener(type, (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) drop.classList.remove('over');
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  const files = [...(event.dataTransfer ? event.dataTransfer.files : [])];
  if (files.length > 0) begin(files);
});

// Each file is written in one step: the writable goes to a swap file that
// takes the name on close, so an earlier file of that name is replaced
// whole or kept, as on the command line.
folder.addEventListener('click', async () => {
  let directory;
  try {
    directory = await window.showDirectoryPicker({mode: 'readwrite'});
  } catch (error) {
    return;  // the user chose no folder
  }
  saved.textContent = '';
  for (const file of run.files) {
    let stream = null;
    try {
      const handle = await directory.getFileHandle(file.name, {create: true});
      stream = await handle.createWritable();
      await stream.write(file.bytes);
      await stream.close();
    } catch (error) {
      if (stream) await stream.abort().catch(() => {});
      saved.textContent = text.saveFailed;
      return;
    }
  }
  saved.textContent = text.saved;
});

// The requests after a run go to whichever worker serves the page.
Requests.connect((message) => worker.postMessage(message));
startWorker();
