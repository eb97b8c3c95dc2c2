import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumFlags, chromiumPath } from '../../e2e/support/chromium.mjs';
import { serveFolder } from '../../e2e/support/staticServer.mjs';

// Creates a project from a template in browser storage through the hub, as a user does, and waits
// for the editor (the benchmarks' copy of the end-to-end tests' helper, which is TypeScript).
export async function createBrowserProject(page, template, name) {
  await page.getByRole('button', { name: new RegExp(template) }).click();
  const create = page.getByRole('dialog', { name: 'New Project' });
  await create.getByLabel('Browser Storage').check();
  await create.getByRole('textbox').fill(name);
  await create.getByRole('button', { name: 'Create Project' }).click();
  await page.getByRole('button', { name: 'Main menu' }).waitFor();
}

/**
 * The built editor served on loopback (an argument to the benchmark names another built folder, to
 * compare two builds in one session), in Chromium with a fresh profile; `close` ends all three.
 */
export async function openBuiltEditor() {
  const server = await serveFolder(process.argv[2] ?? 'editor/dist');
  const profile = mkdtempSync(join(tmpdir(), 'ostrel-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    args: chromiumFlags,
    viewport: { width: 1280, height: 800 },
  });
  return {
    server,
    context,
    async close() {
      await context.close();
      await server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
