import { mkdirSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { requireDisplay, startHost } from '../support/host';
import { captureScreen, findWindow, pixelAt, windowIconSizes, windowInfo } from '../support/screen';

// The editor's dark background token; a blank web view paints white instead. The probe sits
// below the hub's template cards, where the page background shows.
const editorBackground = [22, 22, 26];

describe('the desktop host under Xvfb', () => {
  it('opens the window "Project Ostrel" at 1200 × 700 with its icon and paints the editor without script errors', async () => {
    requireDisplay();
    const host = startHost();
    try {
      mkdirSync(screenshotDir, { recursive: true });
      const shot = `${screenshotDir}/desktop-host.png`;
      // The web process starts with software GL here, on a shared machine: allow for a slow start.
      await expect.poll(() => (captureScreen(shot), pixelAt(shot, 100, 600)), { timeout: 60_000, interval: 500 }).toEqual(editorBackground);
      const window = findWindow('Project Ostrel');
      expect(windowInfo(window)).toEqual({ width: 1200, height: 700, title: 'Project Ostrel' });
      // The application icon, compiled in and found by the bundle identifier.
      expect(windowIconSizes(window)).toEqual(expect.arrayContaining(['32×32', '128×128']));
      expect(host.process.exitCode, host.output()).toBeNull();
      expect(host.output()).not.toMatch(/CONSOLE (JS|SECURITY) ERROR/);
    } finally {
      // A termination request ends the host cleanly.
      expect(await host.stop()).toBe(0);
    }
  }, 90_000);
});
