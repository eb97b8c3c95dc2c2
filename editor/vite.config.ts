import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import vue from '@vitejs/plugin-vue';

const repoRoot = fileURLToPath(new URL('..', import.meta.url));

/** The product version lives in one file at the repository root, shared with the host's CMake. */
export const productVersion = readFileSync(`${repoRoot}/VERSION`, 'utf8').trim();

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  // Relative URLs let the same build run from the host's custom scheme and from any port.
  base: './',
  publicDir: `${repoRoot}/public`,
  plugins: [vue()],
  define: {
    __OSTREL_VERSION__: JSON.stringify(productVersion),
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
  },
});
