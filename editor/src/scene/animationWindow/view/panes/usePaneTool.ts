// Wires the keyframe pointer tool to a pane's element: pointer capture, pane coordinates, the
// preview drawn during a gesture and the selection and edit the tool answers with.
import { shallowRef, type Ref } from 'vue';
import { KeyframeTool, type Hit, type Point, type Preview, type ToolContext, type ToolResult } from '../../model/keyframeTool';
import type { PaneEmitter } from './paneActions';

export function usePaneTool(element: Ref<HTMLElement | null>, emit: PaneEmitter, hitAt: (point: Point) => Hit, context: () => ToolContext) {
  const tool = new KeyframeTool();
  const preview = shallowRef<Preview | null>(null);

  /** The pointer's position in the pane's own pixels (its content scrolls with the window's timeline). */
  function pointOf(event: MouseEvent): Point {
    const rect = element.value!.getBoundingClientRect();
    return { x: event.clientX - rect.left, y: event.clientY - rect.top };
  }

  function apply(result: ToolResult) {
    if (result.preview !== undefined) preview.value = result.preview;
    if (result.select) emit('select', result.select);
    if (result.edit) emit('edit', result.edit);
  }

  function onPointerDown(event: PointerEvent) {
    if (event.button !== 0) return;
    element.value!.focus({ preventScroll: true });
    try {
      element.value!.setPointerCapture(event.pointerId);
    } catch {
      // A pointer released before the event was handled cannot be captured.
    }
    const point = pointOf(event);
    apply(tool.down(hitAt(point), { ...point, shift: event.shiftKey }, context()));
  }

  const onPointerMove = (event: PointerEvent) => {
    if (tool.state.name !== 'idle') apply(tool.move({ ...pointOf(event), shift: event.shiftKey }));
  };
  const onPointerUp = (event: PointerEvent) => apply(tool.up({ ...pointOf(event), shift: event.shiftKey }));
  const onPointerCancel = () => apply(tool.cancel());

  return {
    preview,
    pointOf,
    listeners: { pointerdown: onPointerDown, pointermove: onPointerMove, pointerup: onPointerUp, pointercancel: onPointerCancel },
  };
}

/** A keyframe's time, value and easing as the current preview shows them. */
export function previewed<T extends { id: string; time: number; value: number | string; easeOut: number[] }>(
  keyframe: T,
  preview: Preview | null,
): T {
  const change = preview?.keyframes?.get(keyframe.id);
  return change ? { ...keyframe, ...Object.fromEntries(Object.entries(change).filter(([, value]) => value !== undefined)) } : keyframe;
}
