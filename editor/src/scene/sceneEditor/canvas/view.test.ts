import { describe, expect, it } from 'vitest';
import { fitView, toStage, wheelZoom } from './view';

describe('the view', () => {
  it.each([
    {
      name: 'a small view scales down and centres',
      viewport: { width: 720, height: 600 },
      guides: false,
      to: { zoom: 0.5, panX: 40, panY: 120 },
    },
    {
      name: 'a big view never zooms past 1',
      viewport: { width: 2000, height: 1000 },
      guides: false,
      to: { zoom: 1, panX: 360, panY: 140 },
    },
    {
      name: 'guides put the stage origin at the centre',
      viewport: { width: 720, height: 600 },
      guides: true,
      to: { zoom: 0.5, panX: 360, panY: 300 },
    },
  ])('fit: $name', ({ viewport, guides, to }) => {
    expect(fitView(viewport, { width: 1280, height: 720 }, guides)).toEqual(to);
  });

  it('zooms by 1.1 and 0.9 about the pointer, within 0.05 to 4', () => {
    const view = { zoom: 1, panX: 40, panY: 40 };
    const at = { x: 240, y: 140 };
    const before = toStage(view, at);
    const zoomedIn = wheelZoom(view, -100, at);
    expect(zoomedIn.zoom).toBeCloseTo(1.1, 9);
    expect(toStage(zoomedIn, at).x).toBeCloseTo(before.x, 9);
    expect(toStage(zoomedIn, at).y).toBeCloseTo(before.y, 9);
    expect(wheelZoom(view, 3, at).zoom).toBeCloseTo(0.9, 9);
    expect(wheelZoom({ zoom: 3.9, panX: 0, panY: 0 }, -1, at).zoom).toBe(4);
    expect(wheelZoom({ zoom: 0.052, panX: 0, panY: 0 }, 1, at).zoom).toBe(0.05);
  });
});
