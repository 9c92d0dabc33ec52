// The page's end-to-end inputs, made with the project's image builder and
// general tools (zip, 7z, tar) in a scratch folder.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

export function makeInputs(scratch, {sampleMaker, caseMaker, fixtures}) {
  const sample = path.join(scratch, 'sample.d88');
  execFileSync(sampleMaker, [sample]);
  const cases = path.join(scratch, 'cases');
  fs.mkdirSync(cases);
  execFileSync(caseMaker, [cases]);
  const inputs = {sample};
  for (const name of ['system', 'scenario', 'campaign', 'damaged',
    'damaged-2', 'damaged-3', 'other-size', 'foreign', 'sixty-three'])
    inputs[name] = path.join(cases, name + '.d88');
  inputs.zip = path.join(scratch, 'sample.zip');
  execFileSync('zip', ['-q', '-j', inputs.zip, sample]);
  inputs.sevenZip = path.join(scratch, 'sample.7z');
  execFileSync('7z', ['a', '-bd', '-bso0', inputs.sevenZip, sample]);
  inputs.lzh = path.join(fixtures, 'lh5-level1.lzh');
  inputs.sjisLzh = path.join(fixtures, 'lh0-level0-sjis-name.lzh');
  // The same with NEC's circled one (87 40) for its first character, which
  // only code page 932 holds: a level-0 header's checksum is the sum of
  // its bytes behind the first two.
  const lzh = Buffer.from(fs.readFileSync(inputs.sjisLzh));
  const at = lzh.indexOf(Buffer.from([0x83, 0x56]), 22);
  lzh[at] = 0x87;
  lzh[at + 1] = 0x40;
  lzh[1] = lzh.subarray(2, 2 + lzh[0]).reduce((sum, b) => sum + b, 0) & 0xff;
  inputs.necLzh = path.join(scratch, 'nec-name.lzh');
  fs.writeFileSync(inputs.necLzh, lzh);
  // One image per disk, as users keep a set.
  inputs.perDisk = path.join(scratch, 'set.zip');
  execFileSync('zip', ['-q', '-j', inputs.perDisk, inputs.system,
    inputs.scenario, inputs.campaign]);
  inputs.tarGz = path.join(scratch, 'set.tar.gz');
  execFileSync('tar', ['-czf', inputs.tarGz, '-C', cases, 'system.d88',
    'scenario.d88']);
  const bytes = fs.readFileSync(sample);
  // Cut inside the campaign disk, before its identification sector.
  inputs.cut = path.join(scratch, 'cut.d88');
  fs.writeFileSync(inputs.cut, bytes.subarray(0, bytes.length - 300000));
  for (const [name, copies] of [['sixty', 15], ['sixty-four', 16],
    ['sixty-eight', 17], ['large', 102]]) {
    inputs[name] = path.join(scratch, name + '.d88');
    fs.writeFileSync(inputs[name], Buffer.concat(Array(copies).fill(bytes)));
  }
  // What the page runs again of the large one, from its 65th, 129th, ...
  // disk: 16 copies of the sample's four disks fewer each time (the 68
  // disks' part from the 65th is the sample itself).
  inputs.largeParts = [];
  for (let copies = 102 - 16; copies > 0; copies -= 16) {
    const part = path.join(scratch, `large-from-${103 - copies}.d88`);
    fs.writeFileSync(part, Buffer.concat(Array(copies).fill(bytes)));
    inputs.largeParts.push(part);
  }
  inputs.notImage = path.join(scratch, 'notes.txt');
  fs.writeFileSync(inputs.notImage, 'not an image\n');
  // A zip that holds no image: a readme and a picture.
  const readme = path.join(scratch, 'README.txt');
  fs.writeFileSync(readme, 'read me\n');
  const png = path.join(scratch, 'cover.png');
  fs.writeFileSync(png, Buffer.from('89504e470d0a1a0a0000000d49484452',
                                    'hex'));
  inputs.png = png;
  inputs.noImageZip = path.join(scratch, 'extras.zip');
  execFileSync('zip', ['-q', '-j', inputs.noImageZip, readme, png]);
  inputs.noImageZip2 = path.join(scratch, 'extras-2.zip');
  fs.copyFileSync(inputs.noImageZip, inputs.noImageZip2);
  inputs.empty = path.join(scratch, 'empty.d88');
  fs.writeFileSync(inputs.empty, '');
  inputs.markup = path.join(scratch, '<i>x.d88');
  fs.copyFileSync(inputs.system, inputs.markup);
  // 100 MiB of zeros: over the bound of 96 MiB, a small zip.
  const zeros = path.join(scratch, 'big.d88');
  fs.writeFileSync(zeros, Buffer.alloc(100 * 1024 * 1024));
  inputs.tooLarge = path.join(scratch, 'big.zip');
  execFileSync('zip', ['-q', '-j', inputs.tooLarge, zeros]);
  fs.rmSync(zeros);
  // Names of one long word, as a phone must wrap them: a cut image, a
  // file that is no image, disks of other software, two dumps to merge.
  const long = path.join(scratch, 'long');
  fs.mkdirSync(long);
  const word = 'averylongnamewithnospaceorhyphenthatrunsoffaphonesscreen';
  inputs.longNames = [['cut', inputs.cut], ['notes.txt', inputs.notImage],
    ['foreign', inputs.foreign], ['dump', inputs.damaged],
    ['dump2', inputs['damaged-2']]].map(([name, from]) => {
    const to = path.join(long, `${word}_${name}${name.includes('.') ?
      '' : '.d88'}`);
    fs.copyFileSync(from, to);
    return to;
  });
  // Dumps of one disk in archives: two in one zip, one in each of two.
  const dumps = path.join(scratch, 'dumps');
  fs.mkdirSync(dumps);
  inputs.dumpA = path.join(dumps, 'dumpA.d88');
  inputs.dumpB = path.join(dumps, 'dumpB.d88');
  fs.copyFileSync(inputs.damaged, inputs.dumpA);
  fs.copyFileSync(inputs['damaged-2'], inputs.dumpB);
  inputs.dumpsZip = path.join(scratch, 'dumps.zip');
  execFileSync('zip', ['-q', '-j', inputs.dumpsZip, inputs.dumpA,
    inputs.dumpB]);
  inputs.zipA = path.join(scratch, 'dumpA.zip');
  inputs.zipB = path.join(scratch, 'dumpB.zip');
  execFileSync('zip', ['-q', '-j', inputs.zipA, inputs.dumpA]);
  execFileSync('zip', ['-q', '-j', inputs.zipB, inputs.dumpB]);
  // The set behind 64 blank disks (a header alone each), and the bytes
  // from its 65th disk on, which the page runs again.
  const set = Buffer.concat(['system', 'scenario', 'campaign'].map(
      (name) => fs.readFileSync(inputs[name])));
  inputs.behind = path.join(scratch, 'behind-blanks.d88');
  fs.writeFileSync(inputs.behind, Buffer.concat([...Array(64).fill(
      blankDisk()), set]));
  inputs.behindTail = path.join(scratch, 'behind-blanks-65.d88');
  fs.writeFileSync(inputs.behindTail, set);
  // A first disk of 141 MB (164 tracks of 105 sectors of 8 KiB) before the
  // set: the tool reads one sector of it.
  inputs.largeFirst = path.join(scratch, 'large-first.d88');
  fs.writeFileSync(inputs.largeFirst, Buffer.concat([largeDisk(164, 105, 6),
    set]));
  // The set beside disks of file systems, and one of their files.
  inputs.fileSystems = path.join(cases, 'file-systems.d88');
  inputs.fileSystemsReadme = path.join(cases, 'file-systems-README.TXT');
  return inputs;
}

// A disk of a header alone: no track.
function blankDisk() {
  const header = Buffer.alloc(0x2b0);
  header.writeUInt32LE(header.length, 0x1c);
  return header;
}

// A disk of `tracks` tracks of `sectors` sectors of size code `n`, sector
// numbers from 1, the cylinder and head of each track.
function largeDisk(tracks, sectors, n) {
  const length = 128 << n;
  const track = Buffer.alloc(sectors * (16 + length));
  const size = 0x2b0 + tracks * track.length;
  const disk = Buffer.alloc(size);
  disk.write('LARGE', 0, 'latin1');
  disk.writeUInt32LE(size, 0x1c);
  for (let t = 0; t < tracks; ++t) {
    const at = 0x2b0 + t * track.length;
    disk.writeUInt32LE(at, 0x20 + 4 * t);
    for (let r = 0; r < sectors; ++r) {
      const record = at + r * (16 + length);
      disk[record] = t >> 1;
      disk[record + 1] = t & 1;
      disk[record + 2] = r + 1;
      disk[record + 3] = n;
      disk.writeUInt16LE(sectors, record + 4);
      disk.writeUInt16LE(length, record + 14);
    }
  }
  return disk;
}

