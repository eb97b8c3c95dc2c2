// A small web-font service on loopback for tests: the style-sheet endpoint answers the family
// queries the fonts manager sends, and each face's file is served from the repository's own
// test font. A few family names behave badly on purpose.
import { readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';

const fontBytes = readFileSync(new URL('../fixtures/projects/two-scenes/assets/fonts/NovaMono-400.woff2', import.meta.url));

export interface FakeFontService {
  /** The style-sheet endpoint, as the editor's configuration names it. */
  cssUrl: string;
  /** Every path asked for, in order. */
  requests: string[];
  /** Makes the next requests of face files answer with a status, for a failure part-way. */
  failFilesFrom(count: number, status: number): void;
  close(): Promise<void>;
}

/**
 * Families and their faces: "Latin Serif" marks latin blocks among other subsets; "Unmarked Sans"
 * marks none; "Broken" answers 503; "Empty" answers an empty sheet.
 */
function sheetFor(family: string, base: string): { status: number; css: string } {
  const file = (weight: string, style: string, subset: string) =>
    `${base}/files/${encodeURIComponent(family)}/${subset}-${weight}-${style}.woff2`;
  const block = (weight: string, style: string, subset: string) =>
    `@font-face {\n  font-family: '${family}';\n  font-style: ${style};\n  font-weight: ${weight};\n  font-display: swap;\n  src: url(${file(weight, style, subset)}) format('woff2');\n}`;
  if (family === 'Broken') return { status: 503, css: 'unavailable' };
  if (family === 'Empty') return { status: 200, css: '' };
  if (family === 'Unmarked Sans')
    return { status: 200, css: [block('400', 'normal', 'all'), block('400', 'normal', 'again'), block('700', 'normal', 'all')].join('\n') };
  const faces: [string, string][] = [
    ['400', 'normal'],
    ['700', 'normal'],
    ['700', 'italic'],
  ];
  return {
    status: 200,
    css: faces
      .flatMap(([weight, style]) => [
        `/* cyrillic */\n${block(weight, style, 'cyrillic')}`,
        `/* latin */\n${block(weight, style, 'latin')}`,
      ])
      .join('\n'),
  };
}

export async function startFakeFontService(): Promise<FakeFontService> {
  const requests: string[] = [];
  let failAfter = Infinity;
  let failStatus = 500;
  let filesServed = 0;
  const server: Server = createServer((request, response) => {
    const url = new URL(request.url ?? '/', 'http://127.0.0.1');
    requests.push(url.pathname + url.search);
    response.setHeader('Access-Control-Allow-Origin', '*');
    if (url.pathname === '/css2') {
      const family = (url.searchParams.getAll('family')[0] ?? '').split(':')[0]!;
      const { status, css } = sheetFor(family, `http://127.0.0.1:${(server.address() as AddressInfo).port}`);
      response.writeHead(status, { 'Content-Type': 'text/css' }).end(css);
    } else if (url.pathname.startsWith('/files/')) {
      if (filesServed++ >= failAfter) response.writeHead(failStatus).end();
      else response.writeHead(200, { 'Content-Type': 'font/woff2' }).end(fontBytes);
    } else response.writeHead(404).end();
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    cssUrl: `http://127.0.0.1:${port}/css2`,
    requests,
    failFilesFrom(count, status) {
      failAfter = filesServed + count;
      failStatus = status;
    },
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}
