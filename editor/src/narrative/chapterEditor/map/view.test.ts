import { describe, expect, it } from 'vitest';
import { canvasToScreen, pinchView, resetView, screenToCanvas, stepZoom, wheelZoom, type MapView } from './view';

describe('map view', () => {
  it('resets to zoom 1 with the start card centred at a third of the width', () => {
    const view = resetView({ x: 100, y: 50 }, 900, 600);
    expect(view).toEqual({ x: 300 - 175, y: 300 - 80, zoom: 1 });
    expect(canvasToScreen(view, { x: 175, y: 80 })).toEqual({ x: 300, y: 300 });
    expect(resetView(undefined, 900, 600)).toEqual({ x: 0, y: 0, zoom: 1 });
  });

  it.each([
    ['scroll down', 100, false, 0.9],
    ['scroll up', -100, false, 1.1],
    ['pinch out', -20, true, 1.2],
    ['pinch in', 30, true, 0.7],
  ])('%s zooms by the right factor and keeps the point under the pointer', (_, delta, ctrl, factor) => {
    const view: MapView = { x: 40, y: -20, zoom: 1 };
    const pointer = { x: 310, y: 170 };
    const under = screenToCanvas(view, pointer);
    const next = wheelZoom(view, delta, ctrl, pointer);
    expect(next.zoom).toBeCloseTo(factor);
    const after = canvasToScreen(next, under);
    expect(after.x).toBeCloseTo(pointer.x);
    expect(after.y).toBeCloseTo(pointer.y);
  });

  it('clamps every zoom to 0.1…5', () => {
    expect(wheelZoom({ x: 0, y: 0, zoom: 4.8 }, -100, false, { x: 0, y: 0 }).zoom).toBe(5);
    expect(wheelZoom({ x: 0, y: 0, zoom: 0.105 }, 100, false, { x: 0, y: 0 }).zoom).toBe(0.1);
    expect(wheelZoom({ x: 0, y: 0, zoom: 1 }, 500, true, { x: 0, y: 0 }).zoom).toBe(0.1);
    expect(stepZoom({ x: 0, y: 0, zoom: 4.5 }, 1, 800, 600).zoom).toBe(5);
    expect(stepZoom({ x: 0, y: 0, zoom: 1 }, -1, 800, 600).zoom).toBeCloseTo(1 / 1.2);
  });

  it('zoom buttons keep the centre still; a pinch follows the finger distance about its starting midpoint', () => {
    const view = { x: 10, y: 20, zoom: 1 };
    const centre = screenToCanvas(view, { x: 400, y: 300 });
    const zoomed = stepZoom(view, 1, 800, 600);
    expect(zoomed.zoom).toBeCloseTo(1.2);
    expect(screenToCanvas(zoomed, { x: 400, y: 300 }).x).toBeCloseTo(centre.x);
    const pinched = pinchView(view, 100, 250, { x: 50, y: 60 });
    expect(pinched.zoom).toBe(2.5);
    expect(screenToCanvas(pinched, { x: 50, y: 60 }).y).toBeCloseTo(screenToCanvas(view, { x: 50, y: 60 }).y);
  });
});
