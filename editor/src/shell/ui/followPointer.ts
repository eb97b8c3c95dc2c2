/**
 * Follows one pointer from a press until it is released or cancelled, with the pointer captured
 * by the pressed element so the gesture keeps going outside it.
 */
export function followPointer(
  press: PointerEvent,
  onMove: (event: PointerEvent) => void,
  onEnd: (event: PointerEvent) => void = () => {},
): void {
  const target = press.currentTarget as HTMLElement;
  target.setPointerCapture(press.pointerId);
  const end = (event: PointerEvent) => {
    target.removeEventListener('pointermove', onMove);
    target.removeEventListener('pointerup', end);
    target.removeEventListener('pointercancel', end);
    onEnd(event);
  };
  target.addEventListener('pointermove', onMove);
  target.addEventListener('pointerup', end);
  target.addEventListener('pointercancel', end);
}
