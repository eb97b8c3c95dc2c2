/**
 * A time as the audio viewer shows it: minutes, two-digit seconds and milliseconds ("1:05.250").
 * A time that is not known yet (not finite) or negative shows as zero.
 */
export function formatAudioTime(seconds: number): string {
  if (!Number.isFinite(seconds) || seconds < 0) return '0:00.000';
  // Rounded once, as whole milliseconds, so 59.9996 s carries into "1:00.000", never "0:60.000".
  const total = Math.round(seconds * 1000);
  const minutes = Math.floor(total / 60_000);
  const wholeSeconds = Math.floor(total / 1000) % 60;
  return `${minutes}:${String(wholeSeconds).padStart(2, '0')}.${String(total % 1000).padStart(3, '0')}`;
}

/** The time under the pointer: its offset across the waveform's width, as a share of the duration. */
export function timeAtOffset(offset: number, width: number, duration: number): number {
  if (!(width > 0) || !Number.isFinite(duration) || duration <= 0) return 0;
  return (Math.min(Math.max(offset, 0), width) / width) * duration;
}
