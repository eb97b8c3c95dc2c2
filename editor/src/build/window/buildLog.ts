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
 * The message as the window shows it. A long line wraps after a "/" of its path, and never between
 * the indent, the sign before a path ("+", "→") and the path's start: non-breaking spaces join
 * them and a zero-width space follows each "/". The copied log keeps the plain text.
 */
export function logDisplayMessage(message: string): string {
  return message
    .replace(/^ +/, (indent) => '\u00a0'.repeat(indent.length))
    .replace(/([+→]) (?=\S)/g, '$1\u00a0')
    .replace(/\/(?=\S)/g, '/\u200b');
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
