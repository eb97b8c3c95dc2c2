// Serves the built editor on loopback for machines without a display; the editor's Vite config
// also serves the game preview site on the next port.
import { preview } from 'vite';

const port = Number(process.env.PORT ?? 5180);
const server = await preview({
  configFile: 'editor/vite.config.ts',
  logLevel: 'warn',
  preview: { host: '127.0.0.1', port, strictPort: false, open: false },
});
const url = server.resolvedUrls?.local[0];
console.log(`Project Ostrel (browser edition) at ${url}`);
if (url) console.log(`Played games run on ${new URL(url).origin.replace(/:(\d+)$/, (_, p) => `:${Number(p) + 1}`)}`);
