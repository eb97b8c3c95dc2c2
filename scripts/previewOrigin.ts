import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import type { Connect, Plugin } from 'vite';

/**
 * A played game must not share the editor's origin (it could read every project in the editor's
 * browser storage and reach the editor's window). Whenever Vite serves the editor on a loopback
 * port N — `make dev`, `make run` without a display, the browser tests — the same files are
 * also served on port N + 1, a second origin where the preview receiver and the game live. The
 * editor finds it by the same rule (editor/src/build/preview/previewSite.ts).
 */
export function previewOriginPlugin(): Plugin {
  return {
    name: 'ostrel-preview-origin',
    configureServer: (server) => alsoServeOnNextPort(server.httpServer, server.middlewares),
    configurePreviewServer: (server) => alsoServeOnNextPort(server.httpServer, server.middlewares),
  };
}

/** Vite's server: HTTP/1 on loopback here, HTTP/2 when TLS is configured (the site then needs its own setup). */
interface ListeningServer {
  once(event: 'listening' | 'close', listener: () => void): unknown;
  address(): AddressInfo | string | null;
}

function alsoServeOnNextPort(main: ListeningServer | null, handler: Connect.Server): void {
  if (!main) return;
  let second: Server | undefined;
  main.once('listening', () => {
    const { address, port } = main.address() as AddressInfo;
    second = createServer(handler);
    second.on('error', (error) => {
      console.error(`The game preview site could not listen on ${address} port ${port + 1} (${error.message}); Play will fail.`);
    });
    second.listen(port + 1, address);
  });
  main.once('close', () => {
    second?.closeAllConnections();
    second?.close();
  });
}

/** A free loopback port whose next port is free too, for a server that also serves the preview site. */
export async function freePortPair(host = '127.0.0.1'): Promise<number> {
  const listen = (port: number) =>
    new Promise<Server | null>((resolve) => {
      const server = createServer();
      server.once('error', () => resolve(null));
      server.listen(port, host, () => resolve(server));
    });
  const close = (server: Server) => new Promise<void>((resolve) => server.close(() => resolve()));
  for (let attempt = 0; attempt < 50; attempt++) {
    const first = await listen(0);
    if (!first) continue;
    const port = (first.address() as AddressInfo).port;
    const next = port < 65535 ? await listen(port + 1) : null;
    await close(first);
    if (next) {
      await close(next);
      return port;
    }
  }
  throw new Error('no two free neighbouring loopback ports');
}
