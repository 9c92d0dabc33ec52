// The page's own texts, in English and Japanese. The tool's messages are
// not here: their English comes with each line of the tool's account.
'use strict';

const Texts = {
  en: {
    about: 'Copies the data files out of a D88 floppy-disk image, or an ' +
        'archive of images, byte for byte.',
    privacy: 'Everything happens in this browser: the file is read here ' +
        'and nothing leaves this computer.',
    set: 'The set is three disks and 24 files: the system disk (DRIVER, ' +
        'MUS000 to MUS005), the scenario disk (MUS100 to MUS108) and the ' +
        'campaign disk (MUS200 to MUS207). Other disks are passed over.',
    choose: 'Choose the images or archives of the set (several at once if ' +
        'each disk is a file of its own, or to merge dumps of one disk).',
    dropHint: 'Or drop them anywhere on the page.',
    pick: 'Choose files…',
    share: 'Share the .zip…',
    copy: 'Copy the summary',
    copied: 'The summary was copied.',
    copyFailed: 'The summary could not be copied: select it and copy it.',
    filesHint: 'Tap or click a name to save that file alone.',
    quote: (name) => `“${name}”`,
    sep: ', ',
    // The tool's lines are told in their English.
    englishLines: true,
    summary: 'Result',
    disks: 'Disks',
    log: 'Messages',
    files: 'Files',
    zip: 'Save as .zip',
    folder: 'Save to folder…',
    bytes: 'bytes',
    saved: 'Saved to the folder.',
    saveFailed: 'The files could not be saved to that folder.',
    running: (names) => `Reading ${names}…`,
    chosen: (names) => `Chosen: ${names}`,
    wrote: (n) => n === 1 ? '1 file came out.' : `${n} files came out.`,
    whole: (whole, all) => `${whole} of the ${all} files on the disks ` +
        `found came out whole.`,
    more: (n) => `${n} more`,
    named: (name, what) => `${name}: ${what}`,
    cutting: (name) => `Cutting out ${name}`,
    complete: 'Done: every file of every disk found came out complete.',
    problems: 'Finished with problems.',
    nothing: (n) => n === 1 ? 'Nothing found: no disk of the set is in ' +
        'this file.' : 'Nothing found: no disk of the set is in these files.',
    startFailed: 'The page could not start the tool.',
    startFailedHelp: 'Reload the page. If that does not help, use a current ' +
        'browser with WebAssembly (Firefox, Chrome, Edge or Safari), or the ' +
        'command-line d88extract.',
    runFailed: 'The tool stopped during the run.',
    cancel: 'Cancel',
    cancelled: 'Cancelled: nothing was kept of the run.',
    progress: (name, bytes, size) => `${name}: ` +
        `${(bytes / 1048576).toFixed(0)} of ${(size / 1048576).toFixed(0)} MiB read`,
    notFound: 'Disks of the set that did not come out:',
    notInSet: 'Not in the files chosen:',
    fileMissing: (name) => `${name}: could not be read; not written.`,
    fileIncomplete: (name, kept, size) =>
      `${name}: cut short (${kept} of ${size} bytes).`,
    fileWriteFailed: (name) => `${name}: could not be written.`,
    fileMarked: (name, t, r) =>
      `${name}: the dump records a read error in track ${t}, sector ${r}.`,
    fileTwice: (name, t, r) =>
      `${name}: track ${t}, sector ${r} is held twice with other contents; ` +
      'the first copy was used.',
    kind: {
      system: 'the system disk (DRIVER, MUS000 to MUS005)',
      scenario: 'the scenario disk (MUS100 to MUS108)',
      campaign: 'the campaign disk (MUS200 to MUS207)',
    },
    adviceFiles: 'The files listed were written with the bytes the image ' +
        'holds; try another dump of the affected disk.',
    adviceCut: 'The file ends early or could not be read: download or copy ' +
        'it again.',
    adviceArchive: 'Unpack the archive and choose the images inside it.',
    adviceOther: 'Check that this is the right file.',
    adviceNoImage: 'Choose the D88 images themselves, or an archive that ' +
        'holds them.',
    adviceMoreDisks: 'To read the disks passed over, unpack the archive ' +
        'and choose the image itself: the page reads an image\'s disks 64 ' +
        'at a time.',
    passedOver: (name, all, beyond) => `${name} holds ${all} disks: the ` +
        `tool reads the first 64 and passed over the other ${beyond}.`,
    readComplete: 'The files of the disks read came out complete.',
    emptyFile: 'The file is empty (0 bytes).',
    servedOnly: 'Browsers do not run this page when it is opened as a ' +
        'file (file://): it must come from a web address. Open the page ' +
        'where it is published on the web, or put this folder (the page’s ' +
        '.zip, unzipped) on any web server and open its address. With ' +
        'Python 3, run ' +
        '“python3 -m http.server -b 127.0.0.1 8000” in this folder and ' +
        'open http://127.0.0.1:8000/. README.txt in this folder says the ' +
        'same.',
    adviceMerge: 'Where good reads of the dumps differ, or dumps could not ' +
        'be merged, another dump of the disk decides: add it to the files ' +
        'chosen.',
    heldDisks: (n) => n === 1 ? 'The file holds 1 disk, which is not one ' +
        'of the set.' : `The file holds ${n} disks, none of them one of the ` +
        'set.',
    notD88: 'This is not a D88 image: no disk with a sector is in it.',
    adviceNothing: 'Try another image of the set: the system, scenario or ' +
        'campaign disk.',
    diskLine: (n, source) => `Disk ${n} of ${source}`,
    media: (m) => `media 0x${m.toString(16).padStart(2, '0')}`,
    unnamed: 'no name',
    found: {
      system: 'the system disk',
      scenario: 'the scenario disk',
      campaign: 'the campaign disk',
      'no-id': 'not one of the set: no identification sector (track 75, ' +
          'sector 1)',
      'cut-id': 'cut off before its identification sector (track 75, ' +
          'sector 1): the file ends inside it',
      other: 'not one of the set: its identification sector holds other bytes',
    },
    picture: (tracks, sectors) =>
      `Tracks 0 to ${tracks - 1} by sectors 1 to ${sectors}`,
    pictureCounts: (marked, twice, missing) =>
      `${marked} recorded as read errors, ${twice} held twice, ` +
      `${missing} needed but missing`,
    countsJoin: '; ',
    // Each cell of Cells (protocol.js), by its name.
    legend: {
      read: 'part of a file, read fine', held: 'on the disk, in no file',
      absent: 'no sector', failed: 'the dump could not read it',
      twice: 'two copies that differ', cut: 'the image ends inside it',
      missing: 'a file needs it, not on the disk',
      mended: 'taken from another dump',
      conflict: 'the dumps read it differently',
    },
    noFiles: 'No file was written.',
    severity: {problem: 'Problem: ', info: 'Info: '},
    gave: (names) => `; it gave ${names}`,
    captionEnd: '.',
    captionSep: ': ',
    otherDisks: (n) => n === 1 ? '1 disk that is not of the set' :
      `${n} disks that are not of the set`,
    showAll: (n) => `Show all ${n} disks of the set`,
    languages: 'Language',
    mergedName: (kind, names) => `${kind} merged from ${names}`,
    merged: (kind, n, names) => `The ${n} dumps of ${kind} (${names}) ` +
        'were merged sector by sector: its files come from the merged disk.',
    mergeAgree: 'The dumps agree in every file.',
    mergeFailed: (kind, names, where) => `The dumps of ${kind} (${names}) ` +
        `could not be merged: they are not of one layout${where}. Its ` +
        'files are those of the last of them.',
    mergeWhere: (t, r) => ` (track ${t}, sector ${r} differs in size)`,
  },
  ja: {
    about: 'D88 形式のフロッピーディスクイメージ、またはその書庫から、' +
        'データファイルを 1 バイトも変えずに取り出します。',
    privacy: 'すべてこのブラウザの中で行います。ファイルはここで読み、' +
        'このコンピュータの外には何も送りません。',
    set: 'セットは 3 枚のディスクと 24 個のファイルです。システムディスク' +
        '（DRIVER、MUS000 から MUS005）、シナリオディスク（MUS100 から MUS108）、' +
        'キャンペーンディスク（MUS200 から MUS207）。ほかのディスクは読み飛ばします。',
    choose: 'セットのイメージか書庫を選んでください（ディスクごとのファイルや、' +
        '同じディスクのダンプを合成するときは複数まとめて）。',
    dropHint: 'ページのどこにドロップしてもかまいません。',
    pick: 'ファイルを選ぶ…',
    share: '.zip を共有…',
    copy: '結果をコピー',
    copied: '結果をコピーしました。',
    copyFailed: '結果をコピーできませんでした。選択してコピーしてください。',
    filesHint: '名前をタップかクリックすると、そのファイルだけを保存します。',
    quote: (name) => `「${name}」`,
    sep: '、',
    englishLines: false,
    summary: '結果',
    disks: 'ディスク',
    log: 'メッセージ',
    files: 'ファイル',
    zip: '.zip で保存',
    folder: 'フォルダに保存…',
    bytes: 'バイト',
    saved: 'フォルダに保存しました。',
    saveFailed: 'そのフォルダには保存できませんでした。',
    running: (names) => `${names} を読み込み中…`,
    chosen: (names) => `選んだファイル：${names}`,
    wrote: (n) => `${n} 個のファイルを取り出しました。`,
    whole: (whole, all) => `見つかったディスクの ${all} 個のファイルのうち、` +
        `${whole} 個を完全に取り出しました。`,
    more: (n) => `ほかに ${n} 件`,
    named: (name, what) => `${name}：${what}`,
    cutting: (name) => `${name} を取り出しています`,
    complete: '完了：見つかったディスクのファイルはすべて完全に取り出しました。',
    problems: '問題がありました。',
    nothing: (n) => n === 1 ? '見つかりません。このファイルにはセットの' +
        'ディスクがありません。' : '見つかりません。選んだファイルにはセットの' +
        'ディスクがありません。',
    startFailed: 'ページからツールを起動できませんでした。',
    startFailedHelp: 'ページを再読み込みしてください。それでもだめなら、' +
        'WebAssembly に対応した最新のブラウザか、コマンドライン版の ' +
        'd88extract を使ってください。',
    runFailed: '実行の途中でツールが止まりました。',
    cancel: 'やめる',
    cancelled: '取りやめました。この実行の結果は残していません。',
    progress: (name, bytes, size) => `${name}：` +
        `${(size / 1048576).toFixed(0)} MiB 中 ${(bytes / 1048576).toFixed(0)} MiB を読みました`,
    notFound: '取り出せなかったセットのディスク：',
    notInSet: '選んだファイルにないもの：',
    fileMissing: (name) => `${name}：読めませんでした。書き出していません。`,
    fileIncomplete: (name, kept, size) =>
      `${name}：途中までしかありません（${kept} / ${size} バイト）。`,
    fileWriteFailed: (name) => `${name}：書き込めませんでした。`,
    fileMarked: (name, t, r) =>
      `${name}：トラック ${t}、セクタ ${r} に読み取りエラーの記録があります。`,
    fileTwice: (name, t, r) =>
      `${name}：トラック ${t}、セクタ ${r} に内容の違う複製があります。` +
      '先のものを使いました。',
    kind: {
      system: 'システムディスク（DRIVER、MUS000 から MUS005）',
      scenario: 'シナリオディスク（MUS100 から MUS108）',
      campaign: 'キャンペーンディスク（MUS200 から MUS207）',
    },
    adviceFiles: '上のファイルはイメージにあるとおりのバイトで書き出し' +
        'ました。そのディスクの別のダンプを試してください。',
    adviceCut: 'ファイルが途中で終わっているか、読めませんでした。もう一度' +
        'ダウンロードかコピーをしてください。',
    adviceArchive: '書庫を展開して、中のイメージを選んでください。',
    adviceOther: '正しいファイルか確かめてください。',
    adviceNoImage: 'D88 イメージそのものか、それを収めた書庫を選んでください。',
    adviceMoreDisks: '読まなかったディスクも取り出すには、書庫を展開して' +
        'イメージそのものを選んでください。ページはイメージのディスクを 64 枚' +
        'ずつ読みます。',
    passedOver: (name, all, beyond) => `${name} には ${all} 枚のディスクが` +
        `あります。ツールは最初の 64 枚を読み、残りの ${beyond} 枚は読んで` +
        'いません。',
    readComplete: '読んだディスクのファイルは完全に取り出しました。',
    emptyFile: 'このファイルは空です（0 バイト）。',
    servedOnly: 'ファイルとして（file:// で）開いたページは、ブラウザが' +
        '動かしません。ウェブのアドレスから開いてください。ウェブで公開されて' +
        'いるページを開くか、このフォルダ（ページの .zip を展開したもの）を' +
        'ウェブサーバーに置いて、そのアドレスを開きます。Python 3 があれば、' +
        'このフォルダで「python3 -m http.server -b 127.0.0.1 8000」を実行し、' +
        'http://127.0.0.1:8000/ を開きます。このフォルダの README.txt にも' +
        '同じことが書いてあります。',
    adviceMerge: '正常に読めたダンプの間で内容が違うか、合成できなかった' +
        'ときは、そのディスクの別のダンプも一緒に選んでください。',
    heldDisks: (n) => n === 1 ? 'このファイルのディスク 1 枚はセットの' +
        'ディスクではありません。' : `このファイルには ${n} 枚のディスクが` +
        'ありますが、どれもセットのディスクではありません。',
    notD88: 'D88 イメージではありません：セクタのあるディスクがありません。',
    adviceNothing: 'セットの別のイメージ（システム、シナリオ、キャンペーン' +
        'ディスク）を試してください。',
    diskLine: (n, source) => `${source} のディスク ${n}`,
    media: (m) => `メディア 0x${m.toString(16).padStart(2, '0')}`,
    unnamed: '名前なし',
    found: {
      system: 'システムディスク',
      scenario: 'シナリオディスク',
      campaign: 'キャンペーンディスク',
      'no-id': 'セットのディスクではありません：識別セクタ（トラック 75、' +
          'セクタ 1）がありません',
      'cut-id': '識別セクタ（トラック 75、セクタ 1）の手前でファイルが' +
          '切れています',
      other: 'セットのディスクではありません：識別セクタの内容が違います',
    },
    picture: (tracks, sectors) =>
      `トラック 0 から ${tracks - 1}、セクタ 1 から ${sectors}`,
    pictureCounts: (marked, twice, missing) =>
      `読み取りエラー ${marked}、複製 ${twice}、必要なのに欠けている ` +
      `${missing}`,
    countsJoin: '。',
    legend: {
      read: 'ファイルの一部（正常に読めた）', held: 'どのファイルにも属さない',
      absent: 'セクタがない', failed: '吸い出しで読めなかった',
      twice: '内容の違う 2 つの複製', cut: 'イメージがその途中で終わる',
      missing: 'ファイルに必要なのにディスクにない',
      mended: '別のダンプから取った', conflict: 'ダンプによって内容が違う',
    },
    noFiles: '書き出したファイルはありません。',
    severity: {problem: '問題：', info: '情報：'},
    gave: (names) => `。取り出したファイル：${names}`,
    captionEnd: '。',
    captionSep: '：',
    otherDisks: (n) => `セットのディスクではない ${n} 枚`,
    showAll: (n) => `セットのディスク ${n} 枚をすべて表示`,
    languages: '言語',
    mergedName: (kind, names) => `${names} を合成した${kind}`,
    merged: (kind, n, names) => `${kind}のダンプ ${n} 個（${names}）を` +
        'セクタごとに合成しました。ファイルは合成したディスクから取り出しました。',
    mergeAgree: 'どのファイルもダンプの間で同じです。',
    mergeFailed: (kind, names, where) => `${kind}のダンプ（${names}）は` +
        `形式が違うため合成できませんでした${where}。ファイルは最後の` +
        'ダンプから取り出しました。',
    mergeWhere: (t, r) => `（トラック ${t}、セクタ ${r} の大きさが違います）`,
  },
};
