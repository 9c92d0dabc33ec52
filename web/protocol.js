// The messages between the page (app.js) and its worker (worker.js), named
// in one place, and the cells of the accounts they carry; both load this
// file. Each message is {type, ...}.
'use strict';

const Protocol = Object.freeze({
  // Page to worker: {files: [File, ...]}, walked in turn as one set.
  Run: 'run',
  // Worker to page: the tool is fetched and compiled; runs can start.
  Ready: 'ready',
  // Worker to page: {reason} the tool cannot start (no WebAssembly, or its
  // code could not be fetched or compiled).
  StartFailed: 'start-failed',
  // Worker to page: {index, name, bytes, size} the run of a large file has
  // read it up to `bytes` of its `size`.
  Progress: 'progress',
  // Worker to page: {index, name, status, account} one file's run is over;
  // `account` is the tool's account of it (docs/account.md).
  FileDone: 'file-done',
  // Worker to page: {kind, dumps, report, status, account} the disks of
  // `kind` that the files of `dumps` (their indexes) hold were merged
  // (`report`, docs/account.md, says how, or why not) and, where they
  // were, the tool ran on the merged disk: its `status` and `account`
  // (null where no merge was made). After every FileDone, before RunDone.
  MergeDone: 'merge-done',
  // Worker to page: {status, files: [{name, bytes}], zip, memory} the set's
  // run is over; `zip` holds the files, or is null when there are none.
  RunDone: 'run-done',
  // Worker to page: {reason} the tool stopped inside a run (a fault of the
  // tool's, never of the file's).
  RunFailed: 'run-failed',
});

// The cells of a disk's picture, as a disk's `tracks` in an account give
// them: the letters of each (upper case where a run of the tool reads the
// sector, lower case where none does) and its name, which names its class in
// style.css (cell-NAME) and its words in Texts[lang].legend. The legend
// lists them in this order; a letter of none is drawn as absent.
const Cells = Object.freeze([
  {name: 'read', letters: 'O'},
  {name: 'held', letters: 'o'},
  {name: 'absent', letters: '.'},
  {name: 'failed', letters: 'Ff'},
  {name: 'twice', letters: 'Dd'},
  {name: 'cut', letters: 'Cc'},
  {name: 'missing', letters: 'M'},
]);
