import { describe, expect, it } from 'vitest';
import { fitView, imageKeyAction, maxZoom, minZoom, zoomIn, zoomOut, zoomPercent, zoomTo, type Point, type ZoomView } from './zoom';

describe('fitting a picture to the canvas', () => {
  it.each([
    // area, natural size, zoom
    [{ width: 600, height: 400 }, { width: 1136, height: 736 }, 0.5], // wide enough: the height limits
    [{ width: 600, height: 400 }, { width: 2272, height: 368 }, 0.25], // the width limits
    [{ width: 600, height: 400 }, { width: 100, height: 50 }, 1], // smaller: never enlarged
    [{ width: 600, height: 400 }, { width: 568, height: 368 }, 1], // exactly fits with the margin
    [{ width: 20, height: 20 }, { width: 100, height: 100 }, minZoom], // no room: clamped, not negative
    [{ width: 600, height: 400 }, { width: 0, height: 0 }, 1], // no natural size
  ])('fits %o around %o at %f', (area, natural, zoom) => {
    expect(fitView(area, natural)).toEqual({ zoom, pan: { x: 0, y: 0 } });
  });

  it('leaves 16 px on each side of the limiting axis', () => {
    const { zoom } = fitView({ width: 800, height: 500 }, { width: 3000, height: 1000 });
    expect(3000 * zoom).toBeCloseTo(800 - 32);
    expect(1000 * zoom).toBeLessThan(500 - 32);
  });
});

// Where a content point (in natural pixels from the content centre) lands on the screen.
const screenOf = (view: ZoomView, point: Point): Point => ({ x: view.pan.x + point.x * view.zoom, y: view.pan.y + point.y * view.zoom });
const contentAt = (view: ZoomView, screen: Point): Point => ({
  x: (screen.x - view.pan.x) / view.zoom,
  y: (screen.y - view.pan.y) / view.zoom,
});

describe('zooming about the pointer', () => {
  it.each([
    [{ zoom: 1, pan: { x: 0, y: 0 } }, 2, { x: 120, y: -40 }],
    [{ zoom: 0.3, pan: { x: -55, y: 17 } }, 0.3 * 1.15, { x: -200, y: 150 }],
    [{ zoom: 4, pan: { x: 300, y: -90 } }, 0.5, { x: 0, y: 0 }],
  ])('keeps the point under the pointer fixed from %o to zoom %f at %o', (view, zoom, pointer) => {
    const under = contentAt(view, pointer);
    const next = zoomTo(view, zoom, pointer);
    expect(next.zoom).toBeCloseTo(zoom);
    const moved = screenOf(next, under);
    expect(moved.x).toBeCloseTo(pointer.x);
    expect(moved.y).toBeCloseTo(pointer.y);
  });

  it('keeps the pan when the zoom is clamped at a limit (zooming past it does nothing)', () => {
    const atMax = { zoom: maxZoom, pan: { x: 40, y: -12 } };
    expect(zoomIn(atMax, { x: 100, y: 100 })).toEqual(atMax);
    const atMin = { zoom: minZoom, pan: { x: 3, y: 4 } };
    expect(zoomOut(atMin, { x: -80, y: 20 })).toEqual(atMin);
  });

  it('steps by 1.15 and 0.85 and reaches exactly the limits', () => {
    expect(zoomIn({ zoom: 1, pan: { x: 0, y: 0 } }).zoom).toBeCloseTo(1.15);
    expect(zoomOut({ zoom: 1, pan: { x: 0, y: 0 } }).zoom).toBeCloseTo(0.85);
    let view: ZoomView = { zoom: 1, pan: { x: 0, y: 0 } };
    for (let step = 0; step < 40; step++) view = zoomIn(view);
    expect(view.zoom).toBe(maxZoom);
    for (let step = 0; step < 80; step++) view = zoomOut(view);
    expect(view.zoom).toBe(minZoom);
  });

  it('without an anchor changes only the zoom', () => {
    expect(zoomTo({ zoom: 1, pan: { x: 5, y: 6 } }, 100)).toEqual({ zoom: maxZoom, pan: { x: 5, y: 6 } });
  });

  it('rounds the percentage the presets compare against', () => {
    expect([0.25, 0.499, 1.15 ** 5, 4].map(zoomPercent)).toEqual([25, 50, 201, 400]);
  });
});

describe('the image viewer keys', () => {
  it.each([
    ['+', 'zoomIn'],
    ['=', 'zoomIn'],
    ['-', 'zoomOut'],
    ['0', 'reset'],
    ['1', 'actualSize'],
    ['f', 'fit'],
    ['F', 'fit'],
    ['Escape', 'close'],
    ['2', null],
    ['Enter', null],
  ])('%s → %s', (key, action) => {
    expect(imageKeyAction({ key })).toBe(action);
  });

  it('leaves chords to the browser and the shell', () => {
    expect(imageKeyAction({ key: '0', ctrlKey: true })).toBeNull();
    expect(imageKeyAction({ key: '=', metaKey: true })).toBeNull();
    expect(imageKeyAction({ key: 'f', altKey: true })).toBeNull();
  });
});
