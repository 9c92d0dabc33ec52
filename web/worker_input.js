// How the worker puts a chosen file before the tool: copied into the
// tool's memory where it fits, else read in place through blocks, and a
// part of it (from its 65th disk, say) as the bytes from an offset.
'use strict';

// Files up to this size are read from the tool's memory (see run).
const InMemoryLimit = 128 * 1024 * 1024;

// WORKERFS reads each slice of the file anew, and a walk makes thousands
// of small reads: that, not the walk, made a large file ten times slower
// than from memory. Its reads come instead from blocks of the file, 4 MiB
// each at 4 MiB boundaries, the last few kept (the tool's reader and the
// account's each scan the disks, then walk them), which also tell the page
// how far the run is. A few bytes read outside them (a header's size
// field, as the account counts the disks beyond the 64th) are read with a
// small block of their own rather than a large one.
const BlockSize = 4 * 1024 * 1024;
const KeptBlocks = 6;
const SmallRead = 8;
const SmallBlockSize = 4096;

function readThroughBlocks(fs, index, name) {
  const reader = new FileReaderSync();
  const blocks = new Map();  // start to bytes, the latest used last
  let small = null;          // {start, bytes}
  let told = 0;
  const slice = (file, start, size) => new Uint8Array(reader.readAsArrayBuffer(
      file.slice(start, Math.min(start + size, file.size))));
  const block = (file, start) => {
    let bytes = blocks.get(start);
    if (bytes) {
      blocks.delete(start);
    } else {
      bytes = slice(file, start, BlockSize);
      if (blocks.size === KeptBlocks) blocks.delete(blocks.keys().next().value);
      const last = start + bytes.length;
      if (last - told >= BlockSize || last === file.size) {
        told = Math.max(told, last);
        postMessage({type: Protocol.Progress, index, name, bytes: last,
                     size: file.size});
      }
    }
    blocks.set(start, bytes);
    return bytes;
  };
  fs.filesystems.WORKERFS.stream_ops.read =
    (stream, buffer, offset, length, position) => {
      const file = stream.node.contents;
      if (position >= file.size) return 0;
      const end = Math.min(position + length, file.size);
      const first = position - position % BlockSize;
      if (length <= SmallRead && !blocks.has(first) &&
          end - first <= BlockSize) {
        if (!small || position < small.start ||
            end > small.start + small.bytes.length)
          small = {start: position, bytes: slice(file, position,
                                                 SmallBlockSize)};
        buffer.set(small.bytes.subarray(position - small.start,
                                        end - small.start), offset);
        return end - position;
      }
      for (let at = position; at < end;) {
        const start = at - at % BlockSize;
        const bytes = block(file, start);
        const stop = Math.min(end, start + bytes.length);
        buffer.set(bytes.subarray(at - start, stop - start),
                   offset + (at - position));
        at = stop;
      }
      return end - position;
    };
}

// Puts `input` (a File, with its bytes when they fit memory, and the
// offset of the part that is run) at /input/NAME in the tool's folder.
function placeInput(fs, input, index) {
  fs.mkdir('/input');
  const name = input.file.name;
  if (input.bytes) {
    fs.writeFile('/input/' + name, input.offset > 0 ?
        input.bytes.subarray(input.offset) : input.bytes);
  } else {
    readThroughBlocks(fs, index, name);
    if (input.offset > 0)
      fs.mount(fs.filesystems.WORKERFS,
               {blobs: [{name, data: input.file.slice(input.offset)}]},
               '/input');
    else
      fs.mount(fs.filesystems.WORKERFS, {files: [input.file]}, '/input');
  }
  return '/input/' + name;
}
