import { describe, expect, it } from 'vitest';
import { minimapLayout, minimapToCanvas, minimapViewport } from './minimap';

describe('minimap', () => {
  it('fits the union of all cards inside the 12-unit margin, centred', () => {
    // Bounds 0…1150 × 0…460: width limits the scale (176 / 1150).
    const layout = minimapLayout([
      { x: 0, y: 0 },
      { x: 1000, y: 400 },
    ]);
    expect(layout.bounds).toEqual({ x: 0, y: 0, width: 1150, height: 460 });
    expect(layout.scale).toBeCloseTo(176 / 1150);
    expect(layout.offsetX).toBeCloseTo(12);
    expect(layout.offsetY).toBeCloseTo(12 + (126 - 460 * layout.scale) / 2);
  });

  it('uses 0…1000 and scale 0.1 without nodes, and a one-card chapter does not divide by zero', () => {
    expect(minimapLayout([])).toMatchObject({ bounds: { x: 0, y: 0, width: 1000, height: 1000 }, scale: 0.1 });
    expect(minimapLayout([{ x: 5, y: 5 }]).scale).toBeCloseTo(Math.min(176 / 150, 126 / 60));
  });

  it('outlines the visible part and maps a press back to the canvas', () => {
    const layout = { bounds: { x: 0, y: 0, width: 1, height: 1 }, scale: 0.1, offsetX: 12, offsetY: 20 };
    expect(minimapViewport(layout, { x: -200, y: 100, zoom: 2 }, 800, 600)).toEqual({ x: 22, y: 15, width: 40, height: 30 });
    expect(minimapToCanvas(layout, { x: 22, y: 15 })).toEqual({ x: 100, y: -50 });
  });
});
