// The canvas's view of the stage: a pan (screen px of the stage's top-left) and a zoom.

export interface View {
  zoom: number;
  panX: number;
  panY: number;
}

export const INITIAL_VIEW: View = { zoom: 0.48, panX: 40, panY: 40 };
export const MIN_ZOOM = 0.05;
export const MAX_ZOOM = 4;
const FIT_MARGIN = 40;
export const GRID_SPACING = 24;

/**
 * "Fit to window": the largest zoom up to 1 that leaves 40 px around the stage, centred; with the
 * guides on, the stage's origin goes to the view's centre instead.
 */
export function fitView(viewport: { width: number; height: number }, stage: { width: number; height: number }, guides: boolean): View {
  const zoom = Math.max(
    MIN_ZOOM,
    Math.min((viewport.width - 2 * FIT_MARGIN) / stage.width, (viewport.height - 2 * FIT_MARGIN) / stage.height, 1),
  );
  if (guides) return { zoom, panX: viewport.width / 2, panY: viewport.height / 2 };
  return {
    zoom,
    panX: Math.max(FIT_MARGIN, (viewport.width - stage.width * zoom) / 2),
    panY: Math.max(FIT_MARGIN, (viewport.height - stage.height * zoom) / 2),
  };
}

/** One wheel step about a point of the view: ×1.1 towards the user (wheel up), ×0.9 away. */
export function wheelZoom(view: View, deltaY: number, at: { x: number; y: number }): View {
  if (!deltaY) return view;
  const zoom = Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, view.zoom * (deltaY < 0 ? 1.1 : 0.9)));
  const k = zoom / view.zoom;
  return { zoom, panX: at.x - (at.x - view.panX) * k, panY: at.y - (at.y - view.panY) * k };
}

/** A point of the view (px from its top-left) in stage coordinates. */
export const toStage = (view: View, p: { x: number; y: number }) => ({
  x: (p.x - view.panX) / view.zoom,
  y: (p.y - view.panY) / view.zoom,
});
