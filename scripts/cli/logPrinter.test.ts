import { describe, expect, it } from 'vitest';
import type { BuildLogRecord } from '../../editor/src/build/buildTypes';
import { createLogPrinter } from './logPrinter';

const records: BuildLogRecord[] = [
  { level: 'step', message: '── Initialising build ──', time: 0 },
  { level: 'info', message: 'Target:  html-basic', time: 0 },
  { level: 'warn', message: 'Could not read assets/a.png, skipping', time: 0 },
  { level: 'error', message: 'Build failed: boom', time: 0 },
  { level: 'success', message: 'Build complete - 1.0 KB', time: 0 },
];

function run(isTTY: boolean, colour?: boolean) {
  let text = '';
  const printer = createLogPrinter({ isTTY, write: (chunk) => (text += chunk) }, colour);
  printer.progress(5);
  for (const record of records) {
    printer.log(record);
    printer.progress(50);
  }
  printer.finish();
  return text;
}

describe('the command-line log printer', () => {
  it('prints plain lines with the level marks when the output is not a terminal', () => {
    expect(run(false)).toBe(
      [
        '── Initialising build ──',
        '  Target:  html-basic',
        '! Could not read assets/a.png, skipping',
        '✗ Build failed: boom',
        '✓ Build complete - 1.0 KB',
        '',
      ].join('\n'),
    );
  });

  it('colours lines by level on a terminal and keeps the progress bar below the latest line', () => {
    const text = run(true, true);
    expect(text).toContain('\x1b[33m! Could not read assets/a.png, skipping\x1b[0m\n');
    expect(text).toContain('\x1b[31m✗ Build failed: boom\x1b[0m\n');
    expect(text).toContain('  Target:  html-basic\n'); // info keeps the terminal's colour
    // Each line erases the bar first and redraws it after itself; finish leaves no bar.
    // eslint-disable-next-line no-control-regex -- the terminal's escape sequences are what is checked
    expect(text).toMatch(/^\[#{1}\.{23}\]   5%\r\x1b\[2K\x1b\[1;36m── Initialising build ──\x1b\[0m\n\[#{1}\.{23}\]   5%/);
    expect(text).toContain('[############............]  50%');
    expect(text.endsWith('\r\x1b[2K')).toBe(true);
  });

  it('leaves colours out on a terminal when asked to', () => {
    const text = run(true, false);
    expect(text).not.toContain('\x1b[3');
    expect(text).toContain('[############............]  50%');
  });
});
