import { preview, type PreviewServer } from 'vite';
import { freePortPair } from '../../scripts/previewOrigin';

/**
 * Serves the built editor (editor/dist) on a free loopback port; the editor's config serves the
 * game preview site on the next port, whose address is `previewUrl`.
 */
export async function serveBuiltEditor(): Promise<{ url: string; previewUrl: string; close(): Promise<void> }> {
  const port = await freePortPair();
  const server: PreviewServer = await preview({
    configFile: 'editor/vite.config.ts',
    logLevel: 'silent',
    preview: { host: '127.0.0.1', port, strictPort: true, open: false },
  });
  const url = server.resolvedUrls?.local[0];
  if (!url) throw new Error('the preview server reported no address');
  return { url, previewUrl: `http://127.0.0.1:${port + 1}/`, close: () => server.close() };
}

/**
 * Serves the repository's sources through Vite's dev server, so a test page under e2e/ can run
 * the editor's real modules in the browser without shipping test code in the built editor.
 */
export async function serveSources(): Promise<{ url: string; close(): Promise<void> }> {
  const { createServer } = await import('vite');
  const server = await createServer({
    configFile: false,
    root: process.cwd(),
    logLevel: 'silent',
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false },
    // Pre-bundle the CommonJS libraries up front; a late discovery would reload the page mid-test.
    optimizeDeps: { include: ['jszip', 'terser', 'crc-32', 'isomorphic-git', 'buffer'], noDiscovery: true },
  });
  await server.listen();
  const url = server.resolvedUrls?.local[0];
  if (!url) throw new Error('the dev server reported no address');
  return { url, close: () => server.close() };
}
