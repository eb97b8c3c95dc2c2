import { defineConfig } from 'vitest/config';
import vue from '@vitejs/plugin-vue';
import { buildDate, productVersion } from './editor/vite.config.ts';

// End-to-end tests drive real browsers and windows: one file at a time, generous time-outs.
const endToEnd = {
  environment: 'node',
  testTimeout: 60_000,
  hookTimeout: 120_000,
  fileParallelism: false,
} as const;

export default defineConfig({
  plugins: [vue()],
  define: { __OSTREL_VERSION__: JSON.stringify(productVersion), __OSTREL_BUILD_DATE__: JSON.stringify(buildDate) },
  test: {
    // The build imports the game's style sheet as text; Vitest hands other CSS over empty.
    css: { include: [/runtime-templates\/.*\.css/] },
    projects: [
      {
        extends: true,
        test: {
          name: 'unit',
          include: ['editor/src/**/*.test.ts', 'runtime-templates/**/*.test.ts', 'scripts/**/*.test.ts'],
          environment: 'node',
        },
      },
      {
        extends: true,
        test: { name: 'browser', include: ['e2e/browser/**/*.test.ts'], ...endToEnd },
      },
      {
        extends: true,
        // Runs inside xvfb-run: these tests open the real desktop window.
        test: { name: 'desktop', include: ['e2e/desktop/**/*.test.ts'], ...endToEnd },
      },
    ],
  },
});
