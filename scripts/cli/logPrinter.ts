import type { BuildLogLevel, BuildLogRecord } from '../../editor/src/build/buildTypes';

/** Where the printer writes, and what it may assume about it. */
export interface Terminal {
  write(text: string): void;
  /** A terminal gets colours and a live progress line; a pipe or file gets plain lines only. */
  isTTY: boolean;
}

/** The level marks of the editor's build log; step lines carry their own rules ("── Compressing ──"). */
const marks: Record<BuildLogLevel, string> = { step: '', success: '✓ ', error: '✗ ', warn: '! ', info: '  ' };

const colours: Record<BuildLogLevel, string> = {
  step: '\x1b[1;36m',
  success: '\x1b[32m',
  error: '\x1b[31m',
  warn: '\x1b[33m',
  info: '',
};
const reset = '\x1b[0m';
const clearLine = '\r\x1b[2K';
const barWidth = 24;

/** One log record as a plain line: the level mark and the message. */
export function plainLine(record: Pick<BuildLogRecord, 'level' | 'message'>): string {
  return `${marks[record.level]}${record.message}`;
}

/**
 * Prints build log records as they arrive. On a terminal each line is coloured by level and a
 * progress bar stays on the last line, redrawn below every new record; elsewhere the output is
 * the plain lines alone, so logs and CI output stay greppable.
 */
export function createLogPrinter(out: Terminal, colour = out.isTTY && !process.env.NO_COLOR) {
  let percent: number | null = null;

  const progressLine = () => {
    if (percent === null) return '';
    const filled = Math.round((percent / 100) * barWidth);
    return `[${'#'.repeat(filled)}${'.'.repeat(barWidth - filled)}] ${String(percent).padStart(3)}%`;
  };
  const redraw = () => out.isTTY && percent !== null && out.write(progressLine());
  const erase = () => out.isTTY && percent !== null && out.write(clearLine);

  return {
    log(record: BuildLogRecord) {
      const line = plainLine(record);
      erase();
      out.write(`${colour && colours[record.level] ? `${colours[record.level]}${line}${reset}` : line}\n`);
      redraw();
    },
    progress(value: number) {
      if (!out.isTTY || value === percent) return;
      erase();
      percent = value;
      redraw();
    },
    /** Removes the progress line; call once the build has returned. */
    finish() {
      erase();
      percent = null;
    },
  };
}
