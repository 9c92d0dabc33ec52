// The worker's answers to the page's requests after a run (worker.js
// keeps what they need in `kept`): a disk's map, and a sector's records
// with their bytes in each image asked for. They are answered one at a
// time, in order; a run that starts drops those not yet begun, whose
// pictures went with the result they were of.
'use strict';

let requests = Promise.resolve();  // the last request queued
let runsStarted = 0;

// A run starts: the requests queued before it are not answered.
function dropRequests() {
  runsStarted += 1;
}

// Queues `work(message)`; where it fails, `nothing` is the answer. Each
// request waits a task first, so that a run posted meanwhile is seen.
function request(message, work, nothing) {
  const of = runsStarted;
  requests = requests
      .then(() => new Promise((resolve) => setTimeout(resolve, 0)))
      .then(() => of === runsStarted ? work(message) : null)
      .catch(() => postMessage(Object.assign({}, message, nothing)));
}

// A disk's map, asked for by the page: the part of the file that holds it
// run again with that disk mapped, and its disk event alone kept.
async function mapDisk(request) {
  const input = kept && kept.inputs[request.file];
  let found = null;
  if (input && request.part < input.offsets.length) {
    const one = await runOne(new Map(), (fs) => placeInput(fs,
        {file: input.file, bytes: input.bytes,
         offset: input.offsets[request.part]}, request.file),
    {image: request.image, disk: request.disk});
    tagAccount(one.account, {file: request.file, part: request.part,
                             firstDisk: request.part * DisksPerRun});
    let image = -1;
    for (const event of one.account ? one.account.events : []) {
      if (event.event === 'image') image += 1;
      if (event.event === 'disk' && image === request.image &&
          event.index === request.part * DisksPerRun + request.disk)
        found = event;
    }
  }
  postMessage(Object.assign({}, request, {type: Protocol.DiskMapped,
                                          event: found}));
}

// A sector's records with their bytes in each image asked for: a copy of a
// disk of the set, a merge's dumps and merged image.
async function sectorBytes(request) {
  const images = [];
  if (request.kind && kept && kept.merges[request.kind]) {
    const merge = kept.merges[request.kind];
    images.push(...merge.dumps);
    if (merge.image) images.push(merge.image);
  } else if (kept) {
    const copy = kept.copies.get(`${request.file},${request.part},` +
                                 `${request.image},${request.copyKind}`);
    if (copy) images.push(copy);
  }
  const tool = await instantiate();
  const fs = tool.FS;
  const found = images.map((bytes, i) => {
    fs.writeFile(`/${i}.d88`, bytes);
    if (tool.ccall('d88extract_sector', 'number',
                   ['string', 'number', 'number', 'number', 'string'],
                   [`/${i}.d88`, 0, request.track, request.r,
                     '/sector.json']) !== 1)
      return null;
    try {
      return JSON.parse(fs.readFile('/sector.json', {encoding: 'utf8'}))
          .records;
    } catch (error) {
      return null;
    }
  });
  postMessage(Object.assign({}, request, {type: Protocol.SectorBytes,
                                          images: found}));
}
