// The page's rows beyond its cases: the language switched over a result,
// the zip handed to the share sheet and the summary to the clipboard, and
// the page reloaded offline. Each takes the suite's helpers: `check`,
// `choose` (page_state.mjs), and where it needs them `compare` and `shot`.

// The language switched in place: the result stays, in the other
// language, and the address says it; and back.
export async function languageSwitch(page, inputs, {check, shot, choose}) {
  const before = await choose(page, [inputs.damaged]);
  await page.evaluate(() => {
    window.sameDocument = true;
  });
  for (const [language, heading] of [['ja', '問題がありました'],
    ['en', 'Finished with problems']]) {
    await page.click(`#languages a[lang="${language}"]`);
    const switched = await page.evaluate(() => ({
      same: window.sameDocument === true, search: location.search,
      status: document.documentElement.dataset.status,
      summary: document.getElementById('summary').innerText,
      zip: document.querySelector('a#download[download]')?.download,
      lines: document.querySelectorAll('#log .line').length,
      english: document.querySelectorAll('#log .english').length,
      figures: document.querySelectorAll('#disks figure').length,
      choose: document.querySelector('#drop .pick').textContent,
    }));
    check(switched.same && switched.search === `?lang=${language}` &&
          switched.status === before.status &&
          switched.summary.includes(heading) &&
          switched.summary.includes('DRIVER') &&
          switched.zip === 'd88extract-files.zip' &&
          switched.lines === before.severities.length &&
          (switched.english === 0) === (language === 'ja') &&
          switched.figures === before.disks.length &&
          switched.choose === (language === 'ja' ? 'ファイルを選ぶ…' :
                                                   'Choose files…'),
    `the language switched to ${language}: ${JSON.stringify(switched)}`);
    await shot(page, `the language switched to ${language}`);
  }
  // The names the page gives what it read are its words too: the part of
  // a file past its 64th disk.
  await choose(page, [inputs.behind]);
  await page.click('#languages a[lang="ja"]');
  const parts = await page.evaluate(() => ({
    sources: [...document.querySelectorAll('#disks figure')]
        .map((f) => f.dataset.source),
    summary: document.getElementById('summary').innerText,
  }));
  check(parts.sources.length === 3 && parts.sources.every(
      (s) => s === 'behind-blanks.d88（ディスク 65 から 67）') &&
        parts.summary.includes('セットのディスクは 64 枚目より後にあります'),
  `a part's name switched to Japanese: ${JSON.stringify(parts)}`);
  await page.click('#languages a[lang="en"]');
}

export async function shareAndCopy(browser, origin, phone, inputs,
                                   {check, choose}) {
  // At phone size, the zip goes to the system's share sheet where it
  // takes files, and the summary is copied as text; both stood in for,
  // as a headless browser has neither.
  const sharing = await browser.newPage();
  await sharing.evaluateOnNewDocument(() => {
    navigator.canShare = (data) => !!data && Array.isArray(data.files);
    navigator.share = async (data) => {
      window.shared = data.files.map((f) => `${f.name} ${f.size}`);
    };
    Object.defineProperty(navigator, 'clipboard', {value: {
      writeText: async (text) => {
        window.copied = text;
      },
    }});
  });
  await sharing.setViewport(phone);
  await sharing.goto(origin + '/', {waitUntil: 'load'});
  const shareable = await choose(sharing, [inputs.damaged, inputs['damaged-2']]);
  await sharing.click('#share');
  await sharing.waitForFunction(() => window.shared !== undefined);
  await sharing.click('#copy');
  await sharing.waitForFunction(() => window.copied !== undefined);
  const handed = await sharing.evaluate(() => ({shared: window.shared,
    copied: window.copied, said: document.getElementById('copied').textContent}));
  check(JSON.stringify(handed.shared) ===
        JSON.stringify([`d88extract-files.zip ${shareable.zip.length}`]),
  `the share sheet was handed ${handed.shared}`);
  check(handed.copied.startsWith('Done: every file') &&
        handed.copied.includes('\n7 of the 7 files') &&
        handed.copied.includes('damaged-2.d88') &&
        !handed.copied.includes('Copy the summary') &&
        handed.said === 'The summary was copied.',
  `the summary copied: ${JSON.stringify(handed)}`);
  await sharing.close();
}

export async function offlineReload(open, server, phone, inputs,
                                    {check, compare, shot, choose}) {
  // Installable, and offline once its service worker is active: with the
  // network cut (the page's and the server's), a reload still runs a file.
  const installed = await open(null, phone);
  await installed.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener(
          'controllerchange', resolve, {once: true}));
  });
  const manifest = await installed.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    return (await fetch(link.href)).json();
  });
  check(manifest.start_url && manifest.display === 'standalone' &&
        manifest.icons.length > 0, `the manifest: ${JSON.stringify(manifest)}`);
  await installed.setOfflineMode(true);
  server.close();
  server.closeAllConnections();
  await installed.reload({waitUntil: 'load'});
  const offline = await choose(installed, [inputs.sample]);
  compare('offline, served by the service worker', offline, [inputs.sample]);
  const kept = await installed.evaluate(async () => {
    const names = [];
    for (const key of await caches.keys())
      for (const request of await (await caches.open(key)).keys())
        names.push(new URL(request.url).pathname);
    return names;
  });
  check(kept.every((name) => !name.includes('sample')) && kept.length > 0 &&
        kept.includes('/d88extract.wasm'),
  `the service worker's cache: ${kept}`);
  await shot(installed, 'offline', false);
  await installed.close();
}
