// Serves the built editor on loopback for machines without a display.
import { preview } from 'vite';

const port = Number(process.env.PORT ?? 5180);
const server = await preview({
  configFile: 'editor/vite.config.ts',
  logLevel: 'warn',
  preview: { host: '127.0.0.1', port, strictPort: false, open: false },
});
console.log(`Project Ostrel (browser edition) at ${server.resolvedUrls?.local[0]}`);
