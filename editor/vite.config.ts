import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import vue from '@vitejs/plugin-vue';
import { templateArchivesPlugin } from '../scripts/templateArchives.ts';
import { previewOriginPlugin } from '../scripts/previewOrigin.ts';

const repoRoot = fileURLToPath(new URL('..', import.meta.url));

/** The product version lives in one file at the repository root, shared with the host's CMake. */
export const productVersion = readFileSync(`${repoRoot}/VERSION`, 'utf8').trim();

/** The day the interface was built, shown in the About tab. */
export const buildDate = new Date().toISOString().slice(0, 10);

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  // Relative URLs let the same build run from the host's custom scheme and from any port.
  base: './',
  publicDir: `${repoRoot}/public`,
  plugins: [vue(), templateArchivesPlugin(`${repoRoot}/templates`), previewOriginPlugin()],
  define: {
    __OSTREL_VERSION__: JSON.stringify(productVersion),
    __OSTREL_BUILD_DATE__: JSON.stringify(buildDate),
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
  },
});
