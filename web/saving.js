// What the page offers for a run's files: the zip as a download (named the
// same whatever was chosen: a name of the input's would take the place of
// the input where it is saved beside it), the system's share sheet where it
// takes files (a phone's), a folder chosen in the browser, and the summary
// copied as text. Each file alone is a link of the file list (render.js).
'use strict';

const Saving = (() => {
  const ZipName = 'd88extract-files.zip';
  const save = document.getElementById('save');
  const saved = document.getElementById('saved');
  const download = document.getElementById('download');
  const folder = document.getElementById('folder');
  const share = document.getElementById('share');
  const tools = document.getElementById('tools');
  const copied = document.getElementById('copied');
  let files = [];
  let shared = null;   // the zip as a File for the share sheet, or null
  let text = null;     // the page's texts, in the language shown

  function clear() {
    saved.textContent = '';
    copied.textContent = '';
    if (download.href) URL.revokeObjectURL(download.href);
    download.removeAttribute('href');
    download.removeAttribute('download');
    download.hidden = true;
    folder.hidden = true;
    share.hidden = true;
    tools.hidden = true;
    save.hidden = true;
    files = [];
    shared = null;
  }

  function shareable(zip) {
    if (!navigator.canShare) return null;
    const file = new File([zip], ZipName, {type: 'application/zip'});
    try {
      return navigator.canShare({files: [file]}) ? file : null;
    } catch (error) {
      return null;
    }
  }

  // Offers the files of a run that has ended, and `zip`, their zip, or null
  // where there are none.
  function offer(written, zip) {
    files = written;
    save.hidden = written.length === 0;
    tools.hidden = false;
    if (!zip) return;
    download.href = URL.createObjectURL(
        new Blob([zip], {type: 'application/zip'}));
    download.download = ZipName;
    download.hidden = false;
    folder.hidden = !('showDirectoryPicker' in window);
    shared = shareable(zip);
    share.hidden = shared === null;
  }

  // Each file is written in one step: the writable goes to a swap file
  // that takes the name on close, so an earlier file of that name is
  // replaced whole or kept, as on the command line.
  folder.addEventListener('click', async () => {
    let directory;
    try {
      directory = await window.showDirectoryPicker({mode: 'readwrite'});
    } catch (error) {
      return;  // the user chose no folder
    }
    saved.textContent = '';
    for (const file of files) {
      let stream = null;
      try {
        const handle = await directory.getFileHandle(file.name,
                                                     {create: true});
        stream = await handle.createWritable();
        await stream.write(file.bytes);
        await stream.close();
      } catch (error) {
        if (stream) await stream.abort().catch(() => {});
        saved.textContent = text.saveFailed;
        return;
      }
    }
    saved.textContent = text.saved;
  });

  share.addEventListener('click', () => {
    if (shared) navigator.share({files: [shared]}).catch(() => {});
  });

  document.getElementById('copy').addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(
          Render.plainText(document.getElementById('summary')));
      copied.textContent = text.copied;
    } catch (error) {
      copied.textContent = text.copyFailed;
    }
  });

  return {clear, offer, save, tools, setTexts: (t) => {
    text = t;
  }};
})();
