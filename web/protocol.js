// The messages between the page (app.js) and its worker (worker.js), named
// in one place; both load this file. Each message is {type, ...}.
'use strict';

const Protocol = Object.freeze({
  // Page to worker: {files: [File, ...]}, walked in turn as one set.
  Run: 'run',
  // Worker to page: the tool is fetched and compiled; runs can start.
  Ready: 'ready',
  // Worker to page: {reason} the tool cannot start (no WebAssembly, or its
  // code could not be fetched or compiled).
  StartFailed: 'start-failed',
  // Worker to page: {index, name, status, account} one file's run is over;
  // `account` is the tool's account of it (see tool/run_account.h).
  FileDone: 'file-done',
  // Worker to page: {status, files: [{name, bytes}], zip, memory} the set's
  // run is over; `zip` holds the files, or is null when there are none.
  RunDone: 'run-done',
  // Worker to page: {reason} the tool stopped inside a run (a fault of the
  // tool's, never of the file's).
  RunFailed: 'run-failed',
});
