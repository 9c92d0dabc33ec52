// What the page says of a disk's own file system (fs_view.js), in English
// and Japanese.
'use strict';

const FsTexts = {
  en: {
    sep: ', ',
    // Between two sentences.
    space: ' ',
    kinds: {fat12: 'MS-DOS (FAT12)', n88: 'N88-BASIC', hubasic: 'Hu-BASIC',
            cpm: 'CP/M', fbasic: 'F-BASIC'},
    title: (kind) => `Files on this disk: ${kind}`,
    reading: 'Reading the files on this disk…',
    none: 'This disk holds no file system the page knows.',
    failed: 'The files on this disk could not be read.',
    inArchive: 'The files of a disk inside an archive are not listed: ' +
        'unpack it and choose the image itself to see them.',
    count: (n) => n === 1 ? '1 file.' : `${n} files.`,
    saveAll: 'Save all files as .zip',
    saveHint: 'Tap a name to save that file.',
    bytes: (n) => n === 1 ? '1 byte' : `${n.toLocaleString('en')} bytes`,
    types: {data: 'data', basic: 'BASIC program', text: 'text',
            machine: 'machine code'},
    states: {complete: 'complete',
             failed: 'on a sector the dump marks failed',
             twice: 'on a sector held twice with other data',
             broken: 'its allocation is broken'},
    sector: (t, r) => `track ${t}, sector ${r}`,
    saveFailed: 'It could not be saved.',
    zipName: (disk) => `d88extract-disk-${disk}.zip`,
  },
  ja: {
    sep: '、',
    space: '',
    kinds: {fat12: 'MS-DOS（FAT12）', n88: 'N88-BASIC', hubasic: 'Hu-BASIC',
            cpm: 'CP/M', fbasic: 'F-BASIC'},
    title: (kind) => `このディスクのファイル：${kind}`,
    reading: 'このディスクのファイルを読んでいます…',
    none: 'このディスクには、このページの知っているファイルシステムがありません。',
    failed: 'このディスクのファイルを読めませんでした。',
    inArchive: 'アーカイブの中のディスクのファイルは一覧しません。' +
        'アーカイブを展開し、イメージそのものを選んでください。',
    count: (n) => `${n} 個のファイルがあります。`,
    saveAll: 'すべてのファイルを .zip で保存',
    saveHint: '名前をタップすると、そのファイルを保存します。',
    bytes: (n) => `${n} バイト`,
    types: {data: 'データ', basic: 'BASIC プログラム', text: 'テキスト',
            machine: '機械語'},
    states: {complete: '完全',
             failed: 'ダンプが読み取りエラーを記録したセクタにあります',
             twice: '内容の違う同じセクタが 2 つあるセクタにあります',
             broken: '割り当てが壊れています'},
    sector: (t, r) => `トラック ${t}、セクタ ${r}`,
    saveFailed: '保存できませんでした。',
    zipName: (disk) => `d88extract-disk-${disk}.zip`,
  },
};
