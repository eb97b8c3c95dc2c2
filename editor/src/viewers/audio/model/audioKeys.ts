/** What a key pressed inside the audio viewer does. */
export type AudioKeyAction = 'playPause' | 'returnToStart' | 'close';

/** Where the key was pressed: on the viewer itself, on a button, or in a field (the volume slider). */
export type KeyTarget = 'viewer' | 'button' | 'field';

/**
 * Maps a key to the viewer's action. Space is left to a focused button or field, which acts on it
 * itself (a button would otherwise run twice), and Home to a field (the slider's own minimum).
 * Chords with Ctrl, Alt or Cmd belong to the shell.
 */
export function audioKeyAction(
  event: { key: string; ctrlKey?: boolean; altKey?: boolean; metaKey?: boolean },
  target: KeyTarget,
): AudioKeyAction | null {
  if (event.key === 'Escape') return 'close';
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  if (event.key === ' ' && target === 'viewer') return 'playPause';
  if (event.key === 'Home' && target !== 'field') return 'returnToStart';
  return null;
}
