// What the native programs give on the same files as the page: the tool's
// runs, `d88 merge`'s image, and the files of a zip.
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// The native tool's runs on `files`, one after another in one fresh
// folder: the highest status, both streams as one log in the runs' order,
// and the files left in the folder.
export function nativeRun(scratch, nativeTool, files) {
  const dir = fs.mkdtempSync(path.join(scratch, 'native-'));
  const log = path.join(scratch, 'native.log');
  const fd = fs.openSync(log, 'w');
  const started = process.hrtime.bigint();
  let status = 0;
  for (const file of files) {
    const run = spawnSync(nativeTool, [file], {cwd: dir,
                                               stdio: ['ignore', fd, fd]});
    status = Math.max(status, run.status);
  }
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  fs.closeSync(fd);
  const written = {};
  for (const name of fs.readdirSync(dir).sort())
    written[name] = fs.readFileSync(path.join(dir, name));
  return {
    status,
    log: new TextDecoder('shift_jis').decode(fs.readFileSync(log)),
    files: written,
    ms,
  };
}

export function unzip(scratch, bytes) {
  const dir = fs.mkdtempSync(path.join(scratch, 'zip-'));
  const zip = path.join(dir, 'files.zip');
  fs.writeFileSync(zip, bytes);
  execFileSync('unzip', ['-q', zip, '-d', path.join(dir, 'files')]);
  const files = {};
  for (const name of fs.readdirSync(path.join(dir, 'files')).sort())
    files[name] = fs.readFileSync(path.join(dir, 'files', name));
  return files;
}

// The hex of the data of sector `r` on `track` of the first disk of the
// D88 image `file` (its first record of that number), read by hand from
// the format: the track table, then each record's 16-byte header.
export function sectorHex(file, track, r) {
  const image = fs.readFileSync(file);
  let at = image.readUInt32LE(0x20 + 4 * track);
  const count = at > 0 ? image.readUInt16LE(at + 4) : 0;
  for (let i = 0; i < count; ++i) {
    const length = image.readUInt16LE(at + 14);
    if (image[at + 2] === r)
      return image.subarray(at + 16, at + 16 + length).toString('hex');
    at += 16 + length;
  }
  return null;
}

// What `d88 merge` makes of `dumps`: its status, and the merged image
// where it wrote one.
export function nativeMerge(scratch, d88Command, dumps) {
  const merged = path.join(fs.mkdtempSync(path.join(scratch, 'merge-')),
                           'merged.d88');
  const run = spawnSync(d88Command, ['merge', merged, ...dumps]);
  return {status: run.status, image: run.status === 2 ? null : merged};
}
