// The page: hands the chosen files to the tool in a worker (worker.js) and
// draws what the tool's account says of each run (render.js). The rules of
// the walk, the messages and the files are the tool's own.
'use strict';

// The language the address asks for (?lang=ja), else the browser's.
const asked = new URLSearchParams(location.search).get('lang');
let lang = asked === 'ja' || asked === 'en' ? asked :
    (navigator.language || '').toLowerCase().startsWith('ja') ? 'ja' : 'en';
let text = Texts[lang];
// Redraws what the summary shows now in the language chosen.
let redraw = () => {};

function applyLanguage() {
  text = Texts[lang];
  Saving.setTexts(text);
  document.documentElement.lang = lang;
  for (const node of document.querySelectorAll('[data-text]'))
    node.textContent = text[node.dataset.text];
  for (const link of document.querySelectorAll('#languages a')) {
    if (link.lang === lang) link.setAttribute('aria-current', 'true');
    else link.removeAttribute('aria-current');
  }
  document.getElementById('languages').setAttribute('aria-label',
                                                    text.languages);
}
applyLanguage();

// The language is switched in place: a run's result stays, and the address
// says the language, as a link to it would.
for (const link of document.querySelectorAll('#languages a')) {
  link.addEventListener('click', (event) => {
    event.preventDefault();
    lang = link.lang;
    const address = new URL(location.href);
    address.searchParams.set('lang', lang);
    history.replaceState(null, '', address);
    applyLanguage();
    redraw();
  });
}

const input = document.getElementById('file');
const drop = document.getElementById('drop');
const summary = document.getElementById('summary');
const log = document.getElementById('log');
const disks = document.getElementById('disks');
const list = document.getElementById('files');
const results = document.getElementById('results');

// The worker starts at once, so that the tool is fetched and compiled
// before the first file comes, and serves every run of the page.
let worker = null;
let toolState = 'starting';  // then 'ready' or 'failed'
let queued = null;           // files chosen before the tool was ready
let run = null;              // the run under way, or the last one
let busy = false;            // whether the worker is in a run

function clear() {
  document.documentElement.removeAttribute('data-status');
  document.documentElement.removeAttribute('data-memory');
  document.documentElement.removeAttribute('data-progress');
  log.textContent = '';
  disks.textContent = '';
  list.textContent = '';
  Saving.clear();
  results.hidden = true;
}

// The end of a run, in view and focused, phone size included.
function present() {
  summary.hidden = false;
  summary.scrollIntoView({block: 'start'});
  summary.focus({preventScroll: true});
}

function startFailed() {
  toolState = 'failed';
  busy = false;
  clear();
  redraw = drawStartFailed;
  drawStartFailed();
  present();
}

function drawStartFailed() {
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
}

// Gives up the run under way: its worker goes with it, and a fresh one
// serves the next run.
function stop() {
  worker.terminate();
  toolState = 'starting';
  queued = null;
  busy = false;
  startWorker();
}

function cancel() {
  stop();
  redraw = drawCancelled;
  drawCancelled();
  present();
  document.documentElement.dataset.status = 'cancelled';
}

function drawCancelled() {
  summary.dataset.outcome = 'cancelled';
  summary.removeAttribute('aria-busy');
  summary.textContent = '';
  summary.appendChild(Render.element('h2', {id: 'summary-title'},
                                     text.cancelled));
  summary.appendChild(Render.element('p', {class: 'chosen'},
                                     text.chosen(run.names.join(text.sep))));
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
  redraw = drawRunning;
  drawRunning();
  // A phone shows the run's heading, its progress and Cancel.
  summary.scrollIntoView({block: 'start'});
  if (toolState === 'failed') return startFailed();
  busy = true;
  if (toolState === 'starting') {
    queued = files;
    return;
  }
  worker.postMessage({type: Protocol.Run, files});
}

function drawRunning() {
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
  drawLog();
}

function drawLog() {
  Render.log(log, run.reads.concat(run.merges.filter((m) => m.read)
                                             .map((m) => m.read)), lang, text);
}

function fileDone(message) {
  run.reads.push(Parts.read(message));
  drawLog();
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
  drawLog();
}

// The merged disks' names are the page's words: redrawn in each language.
function nameMerges() {
  for (const merge of run.merges) {
    if (!merge.read) continue;
    merge.read.name = text.mergedName(text.found[merge.kind],
        Merge.dumpNames(merge, run.reads).join(text.sep));
    for (const disk of merge.read.disks) disk.source = merge.read.name;
  }
}

function drawResult() {
  Parts.rename(run.reads);
  nameMerges();
  Summary.draw(summary, run, text, Saving.save, Saving.tools);
  Disks.draw(disks, run.reads, text, run.merges);
  Render.files(list, run.files, text);
  drawLog();
}

function runDone(message) {
  busy = false;
  const files = message.files;
  run.files = files;
  Merge.settle(run.reads, run.merges);
  run.status = Merge.status(run.reads, run.merges, message.status);
  const status = run.status;
  Saving.offer(files, message.zip);
  redraw = drawResult;
  drawResult();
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
      run.status = 1;
      run.files = [];
      redraw = () => {
        Summary.draw(summary, run, text);
        summary.insertBefore(Render.element('p', {}, text.runFailed),
                             summary.children[1] || null);
      };
      redraw();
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

// Served, the page installs and keeps its own files for use offline
// (service_worker.js); opened as a file, it registers nothing.
if ('serviceWorker' in navigator && location.protocol !== 'file:')
  navigator.serviceWorker.register('service_worker.js').catch(() => {});

// The requests after a run (a disk's map, a sector's bytes) go to the
// worker of the moment.
Requests.connect((message) => worker.postMessage(message));
startWorker();
