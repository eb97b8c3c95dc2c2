import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import type { Page } from 'playwright-core';

// The small project that Play and the menu tests open in the browser editor.
const fixture = 'e2e/fixtures/preview';
export const previewProjectName = 'Harbour Preview';

/** The fixture project's files as project-relative paths and texts. */
export function previewProjectFiles(): Record<string, string> {
  const walk = (dir: string): string[] =>
    readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
      entry.isDirectory() ? walk(join(dir, entry.name)) : [join(dir, entry.name)],
    );
  return Object.fromEntries(walk(fixture).map((file) => [relative(fixture, file), readFileSync(file, 'utf8')]));
}

/** Writes (text) or removes (null) files of a project folder in the page's origin-private storage. */
export async function writeBrowserProjectFiles(page: Page, folder: string, files: Record<string, string | null>): Promise<void> {
  await page.evaluate(
    async ({ folder, files }) => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects', { create: true });
      const root = await projects.getDirectoryHandle(folder, { create: true });
      for (const [path, text] of Object.entries(files)) {
        const parts = path.split('/');
        let dir = root;
        for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
        if (text === null) {
          await dir.removeEntry(parts.at(-1)!).catch(() => undefined);
          continue;
        }
        const writable = await (await dir.getFileHandle(parts.at(-1)!, { create: true })).createWritable();
        await writable.write(text);
        await writable.close();
      }
    },
    { folder, files },
  );
}
