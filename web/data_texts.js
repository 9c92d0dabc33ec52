// What the page says of the data behind a run, in English and Japanese:
// dumps merged (each sector named with its dump), a file run in parts
// past its 64th disk, a disk's map asked for, a sector's bytes.
'use strict';

const DataTexts = {
  en: {
    sep: ', ',
    // A sector: "track 7, sector 3", with its file or "(no file)".
    sector: (t, r) => `track ${t}, sector ${r}`,
    noFile: ' (no file)',
    mended: (file, where, from) => file ? `${file}: ${where} from ${from}` :
        `${where} (no file) from ${from}`,
    bad: (file, where) => `${file ? file + ': ' : ''}${where}` +
        `${file ? '' : ' (no file)'} is bad in every dump`,
    conflict: (file, where, good, taken) => `${file ? file + ': ' : ''}` +
        `${where}${file ? '' : ' (no file)'}: good reads differ (${good}); ` +
        `the copy most of them hold was used, from ${taken}`,
    oneToOne: (file, where, first, second) => `${file ? file + ': ' : ''}` +
        `${where}${file ? '' : ' (no file)'}: two dumps disagree ` +
        `(${first}, ${second}); the first was used; a third dump decides`,
    // A file that one dump alone gives otherwise, and why.
    kept: (file, same, n, others) =>
      `${file}: as ${same} ${n === 1 ? 'holds' : 'hold'} it (${others})`,
    alone: (dump, why) => `${dump} alone gives ${why}`,
    aloneFailed: (where) => `a read error in ${where}`,
    aloneTwice: (where) => `${where} held twice with other data`,
    alonePart: (kept, size) => `${kept} of its ${size} bytes`,
    aloneOther: 'other bytes',
    more: (n) => `${n} more`,
    saveMerged: (kind) => `Save ${kind}, merged, as .d88 (for emulators)`,
    mergedFileName: (kind) => `${kind}-merged.d88`,
    // Said of the merged disk's picture to a screen reader.
    spokenMended: (list) => `; mended: ${list}`,
    spokenConflict: (list) => `; in conflict: ${list}`,
    // A file run in parts, 64 disks at a time.
    partName: (name, first, last) => `${name} (disks ${first} to ${last})`,
    pastDisks: (name, all) => `${name}: the set's disks lie past the 64th ` +
        `disk. The page read all ${all} disks, 64 at a time.`,
    readInParts: (name, all) => `${name} holds ${all} disks: the page read ` +
        'them 64 at a time.',
    // A disk not mapped until asked for.
    mapping: 'Reading this disk…',
    mapFailed: 'This disk could not be read again.',
    // A sector's bytes.
    showBytes: (where) => `Bytes of ${where}`,
    bytesOf: (name) => name,
    mergedImage: 'the merged disk',
    record: (c, h, r, n, status, length, held) => `C ${c}, H ${h}, R ${r}, ` +
        `N ${n}, status ${hexByte(status)}, ${length} bytes` +
        (held < length ? ` (the image holds ${held})` : ''),
    noRecord: 'not there',
    readingBytes: 'Reading…',
  },
  ja: {
    sep: '、',
    sector: (t, r) => `トラック ${t}、セクタ ${r}`,
    noFile: '（ファイルなし）',
    mended: (file, where, from) => file ? `${file}：${where} を ${from} から` :
        `${where}（ファイルなし）を ${from} から`,
    bad: (file, where) => `${file ? file + '：' : ''}${where}` +
        `${file ? ' ' : '（ファイルなし）'}はどのダンプでも読めていません`,
    conflict: (file, where, good, taken) => `${file ? file + '：' : ''}` +
        `${where}${file ? ' ' : '（ファイルなし）'}は正常に読めたダンプ（${good}）` +
        `の間で内容が違います。多数が持つもの（${taken}）を使いました`,
    oneToOne: (file, where, first, second) => `${file ? file + '：' : ''}` +
        `${where}${file ? ' ' : '（ファイルなし）'}は 2 つのダンプ（${first}、` +
        `${second}）で内容が違います。最初のものを使いました。3 つ目のダンプが` +
        'あれば決まります',
    kept: (file, same, n, others) =>
      `${file}：${same} のとおりです（${others}）`,
    alone: (dump, why) => `${dump} だけでは${why}`,
    aloneFailed: (where) => `${where} が読み取りエラーです`,
    aloneTwice: (where) => `${where} が別の内容で二重にあります`,
    alonePart: (kept, size) => `${size} バイトのうち ${kept} バイトだけです`,
    aloneOther: '別のバイトになります',
    more: (n) => `ほか ${n} 件`,
    saveMerged: (kind) => `合成した${kind}を .d88 で保存（エミュレータ用）`,
    mergedFileName: (kind) => `${kind}-merged.d88`,
    spokenMended: (list) => `。別のダンプから：${list}`,
    spokenConflict: (list) => `。ダンプの間で違う：${list}`,
    partName: (name, first, last) =>
      `${name}（ディスク ${first} から ${last}）`,
    pastDisks: (name, all) => `${name}：セットのディスクは 64 枚目より後に` +
        `あります。全 ${all} 枚を 64 枚ずつ読みました。`,
    readInParts: (name, all) => `${name} には ${all} 枚のディスクがあります。` +
        '64 枚ずつ読みました。',
    mapping: 'このディスクを読んでいます…',
    mapFailed: 'このディスクをもう一度読むことができませんでした。',
    showBytes: (where) => `${where} のバイト`,
    bytesOf: (name) => name,
    mergedImage: '合成したディスク',
    record: (c, h, r, n, status, length, held) => `C ${c}、H ${h}、R ${r}、` +
        `N ${n}、状態 ${hexByte(status)}、${length} バイト` +
        (held < length ? `（イメージにあるのは ${held} バイト）` : ''),
    noRecord: 'ありません',
    readingBytes: '読んでいます…',
  },
};

function hexByte(value) {
  return value.toString(16).toUpperCase().padStart(2, '0') + 'h';
}
