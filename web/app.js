// The page: hands the chosen file to the tool in a worker (worker.js) and
// shows what it wrote. The rules of the walk, the messages and the files
// are the tool's own; this only shows them.
'use strict';

const texts = {
  en: {
    about: 'Copies the data files out of a D88 floppy-disk image, or an ' +
        'archive of images, byte for byte.',
    privacy: 'Everything happens in this browser: the file is read here ' +
        'and nothing leaves this computer.',
    choose: 'Choose an image or an archive, or drop it here.',
    log: 'Run',
    files: 'Files',
    zip: 'Save as .zip',
    folder: 'Save to folder…',
    bytes: 'bytes',
    none: 'No file was written.',
    running: 'Reading',
    saved: 'Saved to the folder.',
    failed: 'The run could not be started.',
  },
  ja: {
    about: 'D88 形式のフロッピーディスクイメージ, またはその書庫から, ' +
        'データファイルを 1 バイトも変えずに取り出します.',
    privacy: 'すべてこのブラウザの中で行います. ファイルはここで読み, ' +
        'このコンピュータの外には何も送りません.',
    choose: 'イメージか書庫を選ぶか, ここにドロップしてください.',
    log: '実行',
    files: 'ファイル',
    zip: '.zip で保存',
    folder: 'フォルダに保存…',
    bytes: 'バイト',
    none: '書き出したファイルはありません.',
    running: '読み込み中',
    saved: 'フォルダに保存しました.',
    failed: '実行を始められませんでした.',
  },
};
const lang = (navigator.language || '').toLowerCase().startsWith('ja') ?
    'ja' : 'en';
const text = texts[lang];
document.documentElement.lang = lang;
for (const element of document.querySelectorAll('[data-text]'))
  element.textContent = text[element.dataset.text];

const input = document.getElementById('file');
const drop = document.getElementById('drop');
const log = document.getElementById('log');
const list = document.getElementById('files');
const download = document.getElementById('download');
const folder = document.getElementById('folder');
// The tool's messages are Shift_JIS; its other lines are ASCII, which
// Shift_JIS holds unchanged.
const decoder = new TextDecoder('shift_jis');

let worker = null;
let written = [];

function reset() {
  if (worker) worker.terminate();
  worker = null;
  written = [];
  document.documentElement.removeAttribute('data-status');
  document.documentElement.removeAttribute('data-memory');
  log.textContent = '';
  list.textContent = '';
  if (download.href) URL.revokeObjectURL(download.href);
  download.removeAttribute('href');
  download.removeAttribute('download');
  download.hidden = true;
  folder.hidden = true;
}

function addLine(stream, bytes) {
  const line = document.createElement('span');
  if (stream === 2) line.className = 'err';
  line.textContent = decoder.decode(bytes);
  log.appendChild(line);
}

function finish(status, files, zip, name) {
  written = files;
  if (files.length === 0) {
    const item = document.createElement('li');
    item.textContent = text.none;
    list.appendChild(item);
  }
  for (const file of files) {
    const item = document.createElement('li');
    item.textContent = `${file.name} (${file.bytes.length} ${text.bytes})`;
    list.appendChild(item);
  }
  if (zip) {
    download.href = URL.createObjectURL(
        new Blob([zip], {type: 'application/zip'}));
    download.download = name.replace(/\.[^.]*$/, '') + '.zip';
    download.hidden = false;
    folder.hidden = !('showDirectoryPicker' in window);
  }
  // Set last: the run is over once it is there.
  document.documentElement.dataset.status = String(status);
}

function run(file) {
  reset();
  log.textContent = '';
  worker = new Worker('worker.js');
  worker.onmessage = (event) => {
    const message = event.data;
    if (message.type === 'line') addLine(message.stream, message.bytes);
    if (message.type === 'done') {
      document.documentElement.dataset.memory = String(message.memory);
      finish(message.status, message.files, message.zip, file.name);
    }
  };
  worker.onerror = () => {
    addLine(2, new TextEncoder().encode(text.failed + '\n'));
    document.documentElement.dataset.status = '1';
  };
  worker.postMessage({file});
}

input.addEventListener('change', () => {
  if (input.files.length > 0) run(input.files[0]);
  input.value = '';
});
drop.addEventListener('dragover', (event) => {
  event.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  if (event.dataTransfer.files.length > 0) run(event.dataTransfer.files[0]);
});

// Files of the same names in the folder are replaced, as on the command
// line.
folder.addEventListener('click', async () => {
  let directory;
  try {
    directory = await window.showDirectoryPicker({mode: 'readwrite'});
  } catch (error) {
    return;  // the user chose no folder
  }
  for (const file of written) {
    const handle = await directory.getFileHandle(file.name, {create: true});
    const stream = await handle.createWritable();
    await stream.write(file.bytes);
    await stream.close();
  }
  addLine(1, new TextEncoder().encode(text.saved + '\n'));
});
