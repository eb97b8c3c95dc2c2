import type { BuildLogLevel, BuildLogRecord } from '../buildTypes';

const marks: Record<BuildLogLevel, string> = {
  step: '──',
  success: '✓',
  error: '✗',
  warn: '!',
  info: ' ',
};

/** The sign shown before a log line of this level. */
export function logMark(level: BuildLogLevel): string {
  return marks[level] ?? ' ';
}

/**
 * The message as the window shows it: the sign before a path ("+", "→") is joined to the path by
 * a non-breaking space, so a long path that wraps never leaves its sign alone on the line above.
 * The copied log keeps plain spaces.
 */
export function logDisplayMessage(message: string): string {
  return message.replace(/([+→]) (?=\S)/g, '$1\u00a0');
}

const twoDigits = (value: number) => String(value).padStart(2, '0');

/** The record's time of day as HH:MM:SS in local time. */
export function logTime(time: number): string {
  const date = new Date(time);
  return `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}:${twoDigits(date.getSeconds())}`;
}

/** One line as the copy button puts it on the clipboard. */
export function logLine(record: BuildLogRecord): string {
  return `[${logTime(record.time)}] ${logMark(record.level)} ${record.message}`;
}

/** The whole log as plain text, one record per line. */
export function logText(records: readonly BuildLogRecord[]): string {
  return records.map(logLine).join('\n');
}
