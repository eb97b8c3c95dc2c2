/** How the waveform is drawn: grey bars on the window's background, peaks stretched to full height. */
export const waveformLook = {
  waveColor: 'rgba(139, 139, 139, 0.6)',
  barWidth: 2,
  barGap: 1,
  barRadius: 2,
  cursorWidth: 2,
  normalize: true,
  // Clicking the waveform seeks.
  interact: true,
} as const;

/** The fill of the region a drag across the waveform marks. */
export const regionFill = 'rgba(194, 40, 73, 0.18)';

/** The waveform's height before its area has been measured. */
export const unmeasuredWaveHeight = 120;

/**
 * The waveform's height in an area of the given height: what is left after 24 px of breathing room,
 * never below 40 px.
 */
export function waveHeight(areaHeight: number | null): number {
  if (areaHeight === null) return unmeasuredWaveHeight;
  return Math.max(40, Math.floor(areaHeight) - 24);
}
