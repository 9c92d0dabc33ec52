// The page's folder served on 127.0.0.1, as a user's static host would,
// with two other forms of it: under /broken/ without its .wasm, under
// /held/ with its .wasm held back.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

// The .wasm that the page under /held/ asks for comes once held.release()
// is called; held.arm() holds it back again.
export const held = {
  arm() {
    this.waiting = new Promise((resolve) => {
      this.release = resolve;
    });
  },
};
held.arm();

function send(root, name, broken, response) {
  const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.txt': 'text/plain; charset=utf-8',
  };
  const file = path.join(root, name === '/' ? 'index.html' : name);
  if (!file.startsWith(root) || !fs.existsSync(file) ||
      (broken && file.endsWith('.wasm'))) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {
    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
  });
  fs.createReadStream(file).pipe(response);
}

export function serve(root) {
  // Under /broken/ the same page lacks its .wasm, as a copy made in part
  // would; under /held/ it is held back (above).
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(
        new URL(request.url, 'http://127.0.0.1').pathname);
    const broken = name.startsWith('/broken/');
    if (broken) name = name.slice('/broken'.length);
    if (name.startsWith('/held/')) {
      name = name.slice('/held'.length);
      if (name.endsWith('.wasm')) {
        held.waiting.then(() => send(root, name, false, response));
        return;
      }
    }
    send(root, name, broken, response);
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => resolve(server)));
}
