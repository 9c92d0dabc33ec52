// The page's cases, one row each: a name, the files chosen, the outcome the
// summary must give, the disks' kinds in order (null: not checked), a
// check of its own, and what the native runs compared are (e2e.mjs's
// compare): the dumps merged, the parts of a file past its 64th disk.
export function caseTable(inputs) {
  return [
    // The disks of the set come first, those of no kind of it folded
    // after them; the zip has one name whatever the files chosen.
    ['the sample image', [inputs.sample], 'complete',
      'system scenario campaign other', (r) =>
        r.disks[0].files === 'DRIVER MUS000 MUS001 MUS002 MUS003 MUS004 ' +
        'MUS005' && r.zipName === 'd88extract-files.zip' && r.legendFirst &&
        r.folds.join(' ') === 'others:1' &&
        r.summary.includes('24 of the 24 files on the disks found came out ' +
                           'whole') &&
        r.disks[0].text.includes('it gave DRIVER, MUS000, MUS001') &&
        r.severities.every((s) => s === 'info') &&
        r.english.includes('The system disk was recognised.')],
    ['its zip', [inputs.zip], 'complete', 'system scenario campaign other',
      (r) => r.disks[0].source === 'sample.zip/sample.d88'],
    ['a 7z of it', [inputs.sevenZip], 'complete', null, null],
    ['an LZH', [inputs.lzh], 'complete', 'scenario', null],
    ['an LZH whose member name is Shift_JIS', [inputs.sjisLzh], 'complete',
      'scenario', (r) => r.disks[0].source.endsWith('/シナリオ.d88')],
    ['an LZH whose member name holds a character of code page 932 alone',
      [inputs.necLzh], 'complete', 'scenario',
      (r) => r.disks[0].source.endsWith('/①ナリオ.d88')],
    ['a dump with a read error in DRIVER', [inputs.damaged], 'problems',
      'system', (r) => r.disks[0].marked === 1 &&
        r.summary.includes('DRIVER') && r.summary.includes('track 7') &&
        r.summary.includes('Not in the files chosen') &&
        r.summary.includes('6 of the 7 files on the disks found') &&
        r.severities.includes('problem') &&
        r.english.some((e) => e && e.startsWith('DRIVER has a sector'))],
    ['a cut image', [inputs.cut], 'problems', 'system scenario other other',
      (r) => r.summary.includes('MUS200 to MUS207') &&
        r.disks[3].text.includes('cut off before its identification sector')],
    ['disks of other software', [inputs.foreign], 'nothing',
      'other other other', (r) => r.summary.includes('3 disks') &&
        r.disks[0].text.includes('GAME DISK A') &&
        r.disks[0].text.includes('other bytes') &&
        r.disks[1].text.includes('no identification sector')],
    ['a PNG', [inputs.png], 'nothing', null,
      (r) => r.summary.includes('not a D88 image')],
    ['an empty file', [inputs.empty], 'nothing', '',
      (r) => r.summary.includes('empty.d88: The file is empty (0 bytes).')],
    ['a zip of a readme and a picture', [inputs.noImageZip], 'problems', '',
      (r) => r.summary.includes('Choose the D88 images themselves') &&
        !r.summary.includes('Unpack')],
    ['a file that is no image', [inputs.notImage], 'nothing', '',
      (r) => !r.disksHeading],
    ['a zip of one image per disk', [inputs.perDisk], 'complete',
      'system scenario campaign',
      (r) => r.disks[2].source === 'set.zip/campaign.d88'],
    ['three images chosen at once',
      [inputs.system, inputs.scenario, inputs.campaign], 'complete',
      'system scenario campaign', (r) =>
        r.summary.includes('system.d88, scenario.d88, campaign.d88') &&
        r.summary.includes('24 files') &&
        r.zipName === 'd88extract-files.zip'],
    ['a tar.gz', [inputs.tarGz], 'complete', 'system scenario',
      (r) => r.zipName === 'd88extract-files.zip' &&
        r.summary.includes('MUS200')],
    // Read in two parts: the first 64 disks, then from the 65th (the
    // sample's four disks again). The set's disks past the fourth fold,
    // and the others, all of them.
    ['an image of 68 disks', [inputs['sixty-eight']], 'complete', null,
      (r) => r.disks.length === 68 &&
        r.folds.join(' ') === 'set:47 others:17' &&
        r.disks.slice(0, 51).every((d) => d.kind !== 'other') &&
        r.disks.some((d) => d.kind === 'system' &&
                     d.source === 'sixty-eight.d88 (disks 65 to 68)') &&
        r.summary.includes('Chosen: sixty-eight.d88\n') &&
        r.summary.includes('The page read all 68 disks, 64 at a time') &&
        !r.summary.includes('d88 split'),
    {parts: [inputs.sample], status: 0}],
    ['a set behind 64 blank disks', [inputs.behind], 'complete', null,
      (r) => r.disks.length === 67 && r.folds.join(' ') === 'others:64' &&
        r.disks.slice(0, 3).map((d) => d.source).every(
            (s) => s === 'behind-blanks.d88 (disks 65 to 67)') &&
        r.summary.includes('behind-blanks.d88: the set\'s disks lie past ' +
                           'the 64th disk') &&
        r.summary.includes('24 files') && !r.summary.includes('d88 split'),
    {parts: [inputs.behindTail], status: 0}],
    // Past the first three problems, the rest fold behind "1 more".
    ['four problems', [inputs.damaged, inputs.noImageZip, inputs.noImageZip2,
      inputs.tooLarge], 'problems', 'system', (r) =>
      r.firstScreen.more !== null && r.summary.includes('1 more') &&
        r.summary.includes('big.zip: ') &&
        r.summary.includes('extras.zip: The archive holds no D88 image.') &&
        r.summary.indexOf('DRIVER: the dump records') <
        r.summary.indexOf('extras.zip: ')],
    ['a name that looks like markup', [inputs.markup], 'complete', 'system',
      (r) => r.summary.includes('<i>x.d88')],
    ['an archive over the bound', [inputs.tooLarge], 'problems', '',
      (r) => r.summary.includes('96 MiB') && r.summary.includes('Unpack') &&
        !r.summary.includes('Not in the files chosen')],
    // Dumps of one disk in separate files, merged: each order, three, a
    // sector bad in every dump, and dumps of another layout left unmerged.
    ['two dumps of the system disk', [inputs.damaged, inputs['damaged-2']],
      'complete', 'system system system', (r) =>
        r.disks[0].merged === 1 && r.disks[1].merged === null &&
        r.summary.includes('DRIVER: track 7, sector 1 from damaged-2.d88') &&
        r.summary.includes('MUS003: as damaged.d88 holds it (damaged-2.d88 ' +
                           'alone gives a read error in track 44, sector 13)') &&
        r.disks[0].text.includes('mended: DRIVER: track 7, sector 1 from ' +
                                 'damaged-2.d88') &&
        r.disks[1].files === '' && r.disks[2].files === '' &&
        r.mergedSave === 'system-merged.d88' && r.markPx >= 6 &&
        !r.summary.includes('read error in DRIVER'), {merge: true}],
    ['the two dumps the other way round', [inputs['damaged-2'],
      inputs.damaged], 'complete', 'system system system', (r) =>
      r.summary.includes('MUS003: track 44, sector 13 from damaged.d88') &&
        r.summary.includes('DRIVER: as damaged.d88 holds it') === false &&
        r.summary.includes('DRIVER: as damaged-2.d88 holds it'),
    {merge: true}],
    // Dumps in archives: each member an image of its own, named by it.
    ['one zip of two dumps', [inputs.dumpsZip], 'complete',
      'system system system', (r) =>
        r.disks[0].merged === 1 &&
        r.summary.includes('DRIVER: track 7, sector 1 from dumpB.d88') &&
        r.summary.includes('MUS003: as dumpA.d88 holds it') &&
        r.disks[1].source === 'dumps.zip/dumpA.d88' &&
        r.disks[1].files === '' && r.disks[2].files === '' &&
        !r.disks.slice(1).some((d) => d.text.includes('it gave')),
    {merge: [inputs.dumpA, inputs.dumpB]}],
    ['two zips of one dump each', [inputs.zipA, inputs.zipB], 'complete',
      'system system system', (r) =>
        r.disks[0].merged === 1 &&
        r.summary.includes('DRIVER: track 7, sector 1 from dumpB.d88'),
    {merge: [inputs.dumpA, inputs.dumpB]}],
    ['three dumps, two good reads in conflict', [inputs.damaged,
      inputs['damaged-2'], inputs['damaged-3']], 'problems',
    'system system system system', (r) =>
      r.disks[0].merged === 2 &&
        r.summary.includes('MUS000: track 17, sector 2: good reads differ ' +
                           '(damaged.d88, damaged-2.d88, damaged-3.d88); ' +
                           'the copy most of them hold was used, from ' +
                           'damaged.d88') &&
        r.summary.includes('another dump of the disk decides'),
    {merge: true}],
    ['a one-to-one conflict', [inputs['damaged-2'], inputs['damaged-3']],
      'problems', 'system system system', (r) =>
      r.summary.includes('MUS000: track 17, sector 2: two dumps disagree ' +
                         '(damaged-2.d88, damaged-3.d88); the first was ' +
                         'used; a third dump decides') &&
        r.summary.includes('MUS003: track 44, sector 13 from damaged-3.d88') &&
        !r.summary.includes('most of them hold'), {merge: true}],
    ['two dumps failed in one sector', [inputs.damaged, inputs['damaged-3']],
      'problems', 'system system system', (r) =>
      r.summary.includes('DRIVER: track 7, sector 1 is bad in every dump'),
    {merge: true}],
    ['dumps of another layout', [inputs.system, inputs['other-size']],
      'problems', 'system system', (r) =>
      r.summary.includes('could not be merged') &&
        r.summary.includes('track 20, sector 1'), {merge: true, status: 1}],
    // The same page again: a second file starts a fresh run.
    ['a second file after the first', [inputs.zip], 'complete', null, null],
    // The set beside disks of file systems (fs_steps.mjs lists them): the
    // set's files come out as ever.
    ['the set beside FAT12, N88-BASIC and blank disks', [inputs.fileSystems],
      'complete', 'system scenario campaign other other other',
      (r) => r.summary.includes('24 files') &&
        r.disks[3].text.includes('FAT12 DISK')],
  ];
}
