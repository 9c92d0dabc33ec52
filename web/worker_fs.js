// The worker's answers about a disk's own file system, asked for by the
// page after a run (fs_view.js): its listing, one file's bytes, or all its
// files as one zip, read from the chosen file (or the part of it that
// holds the disk) as worker_requests.js re-opens it.
'use strict';

async function readFs(request) {
  const input = kept && kept.inputs[request.file];
  const answer = {listing: null, bytes: null};
  if (input && request.part >= 0 && request.part < input.offsets.length) {
    const tool = await instantiate();
    const fs = tool.FS;
    const path = placeInput(fs, {file: input.file, bytes: input.bytes,
      offset: input.offsets[request.part]}, request.file);
    const call = (name, types, args) => tool.ccall(name, 'number',
        ['string', 'number', ...types], [path, request.disk, ...args]);
    if (request.what === 'list' &&
        call('d88extract_fs_list', ['string'], ['/fs.json']) === 1) {
      try {
        answer.listing = JSON.parse(fs.readFile('/fs.json',
                                                {encoding: 'utf8'}));
      } catch (error) {
        answer.listing = null;
      }
    }
    if (request.what === 'file' &&
        call('d88extract_fs_file', ['number', 'string'],
             [request.index, '/file.bin']) === 1)
      answer.bytes = fs.readFile('/file.bin');
    if (request.what === 'zip') {
      fs.mkdir('/fs-files');
      if (call('d88extract_fs_zip', ['string', 'string'],
               ['/fs-files', '/fs-files.zip']) === 1)
        answer.bytes = fs.readFile('/fs-files.zip');
    }
  }
  postMessage(Object.assign({}, request, {type: Protocol.FsRead}, answer));
}
