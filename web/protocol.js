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
  // Worker to page: {index, name, part, firstDisk, status, account} one
  // run of a file is over; `account` is the tool's account of it
  // (docs/account.md), each disk event numbered in the file and tagged
  // with `file`, `part` and `image`, each file event with those and its
  // `disk`. A file of more than 64 disks is run
  // in parts, 64 disks each: part 0 from its start, part 1 from its 65th
  // disk (firstDisk 64), and so on; a part whose image goes on has its
  // end event's `continued` set.
  FileDone: 'file-done',
  // Worker to page: {kind, dumps, report, status, account, image} the
  // disks of `kind` that the images of `dumps` hold (each {file, part,
  // image, member}: the file's index, its part, the image's number in that
  // run and its member's name as hex, or null) were merged (`report`,
  // docs/account.md, says how, or why not) and, where they were, the tool
  // ran on the merged disk: its `status` and `account`, and `image` the
  // merged image's bytes (null where no merge was made). After every
  // FileDone, before RunDone.
  MergeDone: 'merge-done',
  // Worker to page: {status, files: [{name, bytes}], zip, memory} the set's
  // run is over; `zip` holds the files, or is null when there are none.
  RunDone: 'run-done',
  // Page to worker, after RunDone: {file, part, image, disk} map that disk
  // (one of no kind, which a run does not map), as its FileDone tagged it.
  MapDisk: 'map-disk',
  // Worker to page: {file, part, image, disk, event} the map asked for:
  // the disk's event, or null where it could not be made.
  DiskMapped: 'disk-mapped',
  // Page to worker, after RunDone: {track, r} and either {kind} (a merged
  // kind: each dump and the merged image) or {file, part, image, copyKind}
  // (the disk of that kind that image gave): the records of that sector.
  ReadSector: 'read-sector',
  // Worker to page: the request's fields and {images}: for each image
  // asked for, in order, its records of the sector ({c, h, r, n, status,
  // length, held, data}, data as hex), or null.
  SectorBytes: 'sector-bytes',
  // Page to worker, after RunDone: {what, file, part, disk} and for a file
  // {index}: of disk `disk` of that part of the chosen file (a file, not an
  // archive's member), its own file system's listing ('list'), the bytes
  // of entry `index` ('file'), or all its files as one zip ('zip').
  ReadFs: 'read-fs',
  // Worker to page: the request's fields and {listing, bytes}: the
  // listing (fs_listing.h's JSON) or the bytes asked for, null where they
  // could not be had.
  FsRead: 'fs-read',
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
