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
