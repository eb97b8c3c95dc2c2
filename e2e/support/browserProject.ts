import type { Page } from 'playwright-core';

/** Creates a project from a template in browser storage through the hub, as a user does, and waits for the editor. */
export async function createBrowserProject(
  page: Page,
  template: 'Blank Project' | 'Basic Narrative' | 'Basic Template',
  name: string,
): Promise<void> {
  await page.getByRole('button', { name: new RegExp(template) }).click();
  const create = page.getByRole('dialog', { name: 'New Project' });
  await create.getByLabel('Browser Storage').check();
  await create.getByRole('textbox').fill(name);
  await create.getByRole('button', { name: 'Create Project' }).click();
  await page.getByRole('button', { name: 'Main menu' }).waitFor();
}

/** A file of a browser project as the origin-private file system holds it, or null when it does not exist. */
export function storedText(page: Page, project: string, path: string): Promise<string | null> {
  return page.evaluate(
    async ({ project, path }) => {
      try {
        let dir = await (await (await navigator.storage.getDirectory()).getDirectoryHandle('projects')).getDirectoryHandle(project);
        const parts = path.split('/');
        for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part);
        return await (await (await dir.getFileHandle(parts.at(-1)!)).getFile()).text();
      } catch {
        return null;
      }
    },
    { project, path },
  );
}

/** Writes a file of a browser project straight into the origin-private file system, as if copied in from outside. */
export async function storeText(page: Page, project: string, path: string, text: string): Promise<void> {
  await page.evaluate(
    async ({ project, path, text }) => {
      let dir = await (await (await navigator.storage.getDirectory()).getDirectoryHandle('projects')).getDirectoryHandle(project);
      const parts = path.split('/');
      for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
      const writable = await (await dir.getFileHandle(parts.at(-1)!, { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    },
    { project, path, text },
  );
}

/** The first node of a stored scene tree, parents first, that `matches`. */
export function findStoredNode<N extends { children?: N[] }>(node: N, matches: (node: N) => boolean): N | null {
  if (matches(node)) return node;
  for (const child of node.children ?? []) {
    const found = findStoredNode(child, matches);
    if (found) return found;
  }
  return null;
}

/**
 * A 440 Hz tone as a 16-bit mono PCM WAV at 22 050 Hz, base64 so it crosses into the page as
 * it is; `swell` fades it in and out, so its waveform is not one flat band.
 */
export function toneWav(seconds: number, swell = false): string {
  const rate = 22_050;
  const samples = Math.round(rate * seconds);
  const wav = Buffer.alloc(44 + samples * 2);
  wav.write('RIFF', 0, 'ascii');
  wav.writeUInt32LE(36 + samples * 2, 4);
  wav.write('WAVEfmt ', 8, 'ascii');
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(rate, 24);
  wav.writeUInt32LE(rate * 2, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write('data', 36, 'ascii');
  wav.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; i++) {
    const envelope = swell ? Math.sin((Math.PI * i) / samples) : 1;
    wav.writeInt16LE(Math.round(envelope * 0.8 * 32767 * Math.sin((2 * Math.PI * 440 * i) / rate)), 44 + i * 2);
  }
  return wav.toString('base64');
}
