import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadRuntimeScript } from '../testing/loadScript';

import type { ParticleEngine as EngineClass } from '../api/runtime';

/** Blends one disc into RGBA pixels and widens the covered rectangle. */
type BlendDisc = (
  pixels: { width: number; height: number; data: Uint8ClampedArray },
  dirty: { x0: number; y0: number; x1: number; y1: number },
  cx: number,
  cy: number,
  radius: number,
  r: number,
  g: number,
  b: number,
  alpha: number,
  add: boolean,
) => void;

// The script publishes the class on the window it runs in.
const ParticleEngine = loadRuntimeScript<typeof EngineClass & { parseColor(text: unknown): number[]; blendDisc: BlendDisc }>(
  'managers/particleEngine.js',
  'window.ParticleEngine',
  { window: {} },
);
const { parseColor, blendDisc } = ParticleEngine;

// ---- a recording 2D context and a hand-driven animation-frame clock ----

type Call = [string, ...unknown[]];

function recordingContext(width = 200, height = 200) {
  const calls: Call[] = [];
  const state: Record<string, unknown> = {
    fillStyle: '#000',
    globalAlpha: 1,
    globalCompositeOperation: 'source-over',
  };
  const ctx: Record<string, unknown> = { canvas: { width, height }, calls };
  for (const method of ['clearRect', 'save', 'restore', 'translate', 'rotate', 'beginPath', 'arc', 'fill', 'drawImage']) {
    ctx[method] = (...args: unknown[]) => void calls.push([method, ...args]);
  }
  for (const prop of Object.keys(state)) {
    Object.defineProperty(ctx, prop, {
      get: () => state[prop],
      set: (value) => {
        state[prop] = value;
        calls.push([`=${prop}`, value]);
      },
    });
  }
  return ctx as Record<string, unknown> & { calls: Call[]; globalCompositeOperation: string };
}

/** The discs one draw() filled: centre, radius, colour and alpha. */
function discs(calls: Call[]) {
  const out: { x: number; y: number; r: number; fill: unknown; alpha: unknown }[] = [];
  let at = [0, 0];
  let centre = [0, 0, 0];
  let fill: unknown;
  let alpha: unknown = 1;
  for (const [name, ...args] of calls) {
    if (name === 'save') at = [0, 0];
    if (name === 'translate') at = [at[0]! + (args[0] as number), at[1]! + (args[1] as number)];
    if (name === 'arc') centre = [at[0]! + (args[0] as number), at[1]! + (args[1] as number), args[2] as number];
    if (name === '=fillStyle') fill = args[0];
    if (name === '=globalAlpha') alpha = args[0];
    if (name === 'fill') out.push({ x: centre[0]!, y: centre[1]!, r: centre[2]!, fill, alpha });
  }
  return out;
}

let now = 0;
let frames = new Map<number, FrameRequestCallback>();
let nextFrameId = 1;

/** Moves the clock on in frames of `frameMs`, running the animation frames due at each. */
function advance(ms: number, frameMs = 20) {
  for (let elapsed = 0; elapsed < ms - 1e-9; elapsed += frameMs) {
    now += Math.min(frameMs, ms - elapsed);
    const due = [...frames.values()];
    frames = new Map();
    for (const callback of due) callback(now);
  }
}

/** A repeatable stand-in for Math.random. */
function scriptedRandom(seed = 1) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

beforeEach(() => {
  now = 0;
  frames = new Map();
  vi.spyOn(performance, 'now').mockImplementation(() => now);
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
    frames.set(nextFrameId, callback);
    return nextFrameId++;
  });
  vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id));
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

function expectWithin(value: number, [min, max]: number[]) {
  expect(value).toBeGreaterThanOrEqual(min! - 1e-9);
  expect(value).toBeLessThanOrEqual(max! + 1e-9);
}

const make = (config: Record<string, unknown>, width = 200, height = 200) => {
  const ctx = recordingContext(width, height);
  return { ctx, engine: new ParticleEngine(ctx, config) };
};

describe('spawning', () => {
  // Each configuration is spawned with the random source pinned at both ends of its range and in
  // the middle; every particle must fall inside the bounds the configuration promises.
  it.each([
    {
      what: 'defaults on 200×200: anywhere, rising within ±15° of up',
      config: {},
      size: [200, 200],
      x: [0, 200],
      y: [0, 200],
      angle: [-105, -75],
      speed: [20, 60],
      life: [1000, 2000],
    },
    {
      what: 'a circle of radius 50 % on 400×200',
      config: { spawnShape: 'circle', spawnRadius: 50 },
      size: [400, 200],
      within: { cx: 200, cy: 100, r: 50 },
      angle: [-105, -75],
      speed: [20, 60],
      life: [1000, 2000],
    },
    {
      what: 'a point off centre, shooting right with a full circle of spread',
      config: {
        spawnShape: 'point',
        spawnOffsetX: 25,
        spawnOffsetY: 75,
        direction: 0,
        spread: 360,
        speedMin: 5,
        speedMax: 5,
      },
      size: [200, 100],
      x: [50, 50],
      y: [75, 75],
      angle: [-180, 180],
      speed: [5, 5],
      life: [1000, 2000],
    },
    {
      what: 'a narrow band near the bottom',
      config: {
        spawnWidth: 50,
        spawnHeight: 10,
        spawnOffsetX: 20,
        spawnOffsetY: 80,
        lifetimeMin: 300,
        lifetimeMax: 300,
      },
      size: [300, 300],
      x: [-15, 135],
      y: [225, 255],
      angle: [-105, -75],
      speed: [20, 60],
      life: [300, 300],
    },
  ])('$what', ({ config, size, x, y, within, angle, speed, life }) => {
    for (const r of [0, 0.5, 0.999999]) {
      vi.spyOn(Math, 'random').mockReturnValue(r);
      const { engine } = make({ ...config, autoplay: false }, size[0], size[1]);
      engine.burst(1);
      const p = engine.particles[0];
      if (x) expectWithin(p.x, x);
      if (y) expectWithin(p.y, y);
      if (within) expectWithin(Math.hypot(p.x - within.cx, p.y - within.cy), [0, within.r]);
      expectWithin((Math.atan2(p.vy, p.vx) * 180) / Math.PI, angle);
      expectWithin(Math.hypot(p.vx, p.vy), speed);
      expectWithin(p.life, life);
      engine.stop();
    }
  });

  it('emits at fractional rates through the accumulator', () => {
    const { engine } = make({ emissionRate: 0.5, lifetimeMin: 60000, lifetimeMax: 60000 });
    advance(1960);
    expect(engine.particles).toHaveLength(0);
    advance(80);
    expect(engine.particles).toHaveLength(1);
    advance(2000);
    expect(engine.particles).toHaveLength(2);
  });

  it('never keeps more than maxParticles alive, and counts a long gap as 100 ms', () => {
    const { engine } = make({ emissionRate: 1000, maxParticles: 7, lifetimeMin: 60000, lifetimeMax: 60000 });
    advance(1000);
    expect(engine.particles).toHaveLength(7);

    const slow = make({
      emissionRate: 100,
      lifetimeMin: 60000,
      lifetimeMax: 60000,
      speedMin: 10,
      speedMax: 10,
      spread: 0,
      spawnShape: 'point',
    }).engine;
    advance(10_000, 10_000); // one frame after a ten-second stall
    expect(slow.particles).toHaveLength(10);
    // The oldest particle has moved for 100 ms at 10 px/s, not for ten seconds.
    expect(slow.particles[0].age).toBe(100);
    expect(slow.particles[0].y).toBeCloseTo(100 - 1, 6);
  });

  it('bursts: burstCount by default, up to the cap, and starts a stopped engine', () => {
    const { engine } = make({ autoplay: false, loop: false });
    engine.burst();
    expect(engine.particles).toHaveLength(20);
    expect(engine.running).toBe(true);
    engine.burst(500);
    expect(engine.particles).toHaveLength(200);
  });

  it('keeps a burst on a stopped, prewarmed loop visible', () => {
    const { engine } = make({ autoplay: false, prewarm: true, emissionRate: 5, burstCount: 50 });
    engine.burst();
    expect(engine.particles.filter((p: { age: number }) => p.age === 0)).toHaveLength(50);
    expect(engine.particles.length).toBeGreaterThan(50);
  });
});

describe('running', () => {
  it('accelerates before moving (semi-implicit steps) and spins at rotationSpeed', () => {
    vi.spyOn(Math, 'random').mockReturnValue(0);
    // One particle at the centre, heading right at 10 px/s, under a gravity of 100 px/s².
    const { engine } = make({
      autoplay: false,
      loop: false,
      spawnShape: 'point',
      direction: 0,
      spread: 0,
      speedMin: 10,
      speedMax: 10,
      gravity: 100,
      rotationSpeed: 90,
      lifetimeMin: 10000,
      lifetimeMax: 10000,
    });
    engine.burst(1);
    const positions = [0, 1].map(() => {
      engine.step(500);
      const { x, y, vy, rotation } = engine.particles[0];
      return { x, y, vy, rotation };
    });
    expect(positions).toEqual([
      { x: 105, y: 125, vy: 50, rotation: 45 },
      { x: 110, y: 175, vy: 100, rotation: 90 },
    ]);
  });

  it('prewarms a loop to its steady state before the first frame, and only a loop', () => {
    const steady = make({ prewarm: true }).engine;
    // 20 per second living 1–2 s: about 30 alive, of all ages.
    expect(steady.particles.length).toBeGreaterThan(15);
    expect(steady.particles.length).toBeLessThan(45);
    const ages = steady.particles.map((p: { age: number }) => p.age);
    expect(Math.max(...ages) - Math.min(...ages)).toBeGreaterThan(900);

    expect(make({ prewarm: true, loop: false }).engine.particles).toHaveLength(0);
  });

  it.each([
    [0, 31], // a lifetime of 0 prewarms one second
    [1e12, 607], // beyond anything the editor offers: held to 20 s
    [Infinity, 607],
  ])('prewarms a loop with lifetimeMax %s in %s steps', (lifetimeMax, steps) => {
    const step = vi.spyOn(ParticleEngine.prototype, 'step');
    make({ prewarm: true, lifetimeMin: 0, lifetimeMax });
    expect(step).toHaveBeenCalledTimes(steps);
  });

  it('spreads a heavy prewarm over frames, drawing nothing until it reaches the steady state', () => {
    // Every reading of the clock costs a millisecond here, so the prewarm runs out of its slice.
    vi.spyOn(performance, 'now').mockImplementation(() => (now += 1));
    const step = vi.spyOn(ParticleEngine.prototype, 'step');
    const { engine, ctx } = make({
      prewarm: true,
      lifetimeMin: 20000,
      lifetimeMax: 20000,
      emissionRate: 5,
      burstCount: 5,
    });
    expect(step.mock.calls.length).toBeLessThanOrEqual(8);
    engine.burst();

    let framesBeforeFirstDraw = 0;
    while (!ctx.calls.some(([name]) => name === 'clearRect')) {
      const before = step.mock.calls.length;
      advance(16, 16);
      expect(step.mock.calls.length - before).toBeLessThanOrEqual(8);
      framesBeforeFirstDraw++;
    }
    expect(framesBeforeFirstDraw).toBeGreaterThan(50);
    expect(step.mock.calls.every(([dt]) => dt === 33)).toBe(true);
    expect(step).toHaveBeenCalledTimes(607);
    // Five per second over one 20 s lifetime, and the burst taken fresh on top.
    expect(engine.particles.length).toBeGreaterThanOrEqual(100);
    expect(engine.particles.length).toBeLessThanOrEqual(105);
    expect(engine.particles.filter((p: { age: number }) => p.age === 0)).toHaveLength(5);
  });

  it('continues after pause and resume as if no time had passed', () => {
    const config = { emissionRate: 10, noise: 40, gravity: 30, rotationSpeed: 90 };
    vi.spyOn(Math, 'random').mockImplementation(scriptedRandom());
    const reference = make(config).engine;
    advance(2000);
    const expected = JSON.parse(JSON.stringify(reference.particles));
    reference.stop();

    now = 0;
    vi.spyOn(Math, 'random').mockImplementation(scriptedRandom());
    const { engine, ctx } = make(config);
    advance(1000);
    engine.pause();
    const frozen = JSON.stringify(engine.particles);
    const drawn = ctx.calls.length;
    advance(10_000);
    expect(JSON.stringify(engine.particles)).toBe(frozen);
    expect(ctx.calls.length).toBe(drawn);
    engine.resume();
    advance(1000);

    expect(engine.particles).toHaveLength(expected.length);
    engine.particles.forEach((p: Record<string, number>, i: number) => {
      for (const field of ['x', 'y', 'vy', 'age', 'rotation']) expect(p[field]).toBeCloseTo(expected[i][field], 6);
    });
  });

  it('stops: clears particles and canvas and requests no more frames; resume does not restart it', () => {
    const { engine, ctx } = make({});
    advance(500);
    engine.stop();
    expect(engine.particles).toHaveLength(0);
    expect(ctx.calls.at(-1)).toEqual(['clearRect', 0, 0, 200, 200]);
    expect(frames.size).toBe(0);
    engine.resume();
    expect(frames.size).toBe(0);
    engine.start();
    advance(500);
    expect(engine.particles.length).toBeGreaterThan(0);
  });
});

describe('drawing', () => {
  /** One particle at the canvas centre, drawn at the given fraction of its life. */
  function drawAt(t: number, config: Record<string, unknown>) {
    const { engine, ctx } = make({
      autoplay: false,
      loop: false,
      spawnShape: 'point',
      lifetimeMin: 1000,
      lifetimeMax: 1000,
      speedMin: 0,
      speedMax: 0,
      ...config,
    });
    engine.burst(1);
    engine.step(t * 1000);
    ctx.calls.length = 0;
    engine.draw();
    return ctx.calls;
  }

  it.each([
    ['#ffffff', '#ffffff', 0, 'rgb(255,255,255)'],
    ['#0f0', '#ff0000', 0, 'rgb(0,255,0)'],
    ['#0f0', '#ff0000', 0.5, 'rgb(128,128,0)'],
    ['00ff00', '#0000FF', 0.75, 'rgb(0,64,191)'],
    ['red', '#000', 0.5, 'rgb(128,128,128)'],
    ['#12345', 'not a colour', 0.5, 'rgb(255,255,255)'],
  ])('colours from %s to %s at %s of life are %s', (colorStart, colorEnd, t, expected) => {
    expect(discs(drawAt(t, { colorStart, colorEnd }))[0]!.fill).toBe(expected);
  });

  it('shrinks and fades over life, and skips particles with nothing left to show', () => {
    expect(discs(drawAt(0.5, {}))).toEqual([{ x: 100, y: 100, r: 2, fill: 'rgb(255,255,255)', alpha: 0.5 }]);
    expect(discs(drawAt(0.5, { sizeStart: 0, sizeEnd: 0 }))).toEqual([]);
    expect(discs(drawAt(0.5, { opacityStart: 0.2, opacityEnd: -1 }))).toEqual([]);
  });

  it('adds light in "add" mode and leaves normal compositing behind', () => {
    const added = drawAt(0.5, { blendMode: 'add' });
    expect(added).toContainEqual(['=globalCompositeOperation', 'lighter']);
    expect(added.at(-1)).toEqual(['=globalCompositeOperation', 'source-over']);
    expect(drawAt(0.5, {})).not.toContainEqual(['=globalCompositeOperation', 'lighter']);
  });

  it('draws a loaded sprite as a square centred on the particle, turned only when spinning, and discs until then', () => {
    const images: { src: string; complete: boolean; naturalWidth: number }[] = [];
    vi.stubGlobal(
      'Image',
      class {
        src = '';
        complete = false;
        naturalWidth = 0;
        constructor() {
          images.push(this);
        }
      },
    );
    const sparks = {
      autoplay: false,
      loop: false,
      spawnShape: 'point',
      sprite: 'assets/images/spark.png',
      speedMin: 0,
      speedMax: 0,
      lifetimeMin: 1000,
      lifetimeMax: 1000,
    };
    const { engine, ctx } = make(sparks);
    expect(images[0]!.src).toBe('assets/images/spark.png');
    engine.burst(1);
    engine.draw();
    expect(discs(ctx.calls)).toHaveLength(1);

    Object.assign(images[0]!, { complete: true, naturalWidth: 16 });
    ctx.calls.length = 0;
    engine.draw();
    expect(ctx.calls).toContainEqual(['drawImage', images[0], -4, -4, 8, 8]);
    expect(ctx.calls).toContainEqual(['translate', 100, 100]);
    expect(ctx.calls.some(([name]) => name === 'rotate')).toBe(false);
    expect(discs(ctx.calls)).toHaveLength(0);

    vi.spyOn(Math, 'random').mockReturnValue(0.25);
    const spinning = make({ ...sparks, rotationSpeed: 90 });
    Object.assign(images[1]!, { complete: true, naturalWidth: 16 });
    spinning.engine.burst(1);
    spinning.engine.step(1000 / 3);
    spinning.engine.draw();
    // Born at 90° (a quarter of the random range), then a third of a second at 90°/s.
    expect(spinning.ctx.calls).toContainEqual(['rotate', (120 * Math.PI) / 180]);
  });
});

it.each([
  ['#0f0', [0, 255, 0]],
  ['0F0', [0, 255, 0]],
  ['#FFA500', [255, 165, 0]],
  ['ffa500', [255, 165, 0]],
  ['red', [255, 255, 255]],
  ['#abcd', [255, 255, 255]],
  [undefined, [255, 255, 255]],
])('reads the colour %s as %j', (text, rgb) => {
  expect(parseColor(text)).toEqual(rgb);
});

describe('drawing many discs through a pixel buffer', () => {
  const image = (width: number, height: number) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) });
  const noDirt = () => ({ x0: Infinity, y0: Infinity, x1: 0, y1: 0 });
  const pixel = (img: ReturnType<typeof image>, x: number, y: number) => [
    ...img.data.subarray((y * img.width + x) * 4, (y * img.width + x) * 4 + 4),
  ];

  it('covers a disc fully inside, fades its rim, clips it to the canvas and grows the dirty rectangle', () => {
    const img = image(10, 10);
    const dirty = noDirt();
    blendDisc(img, dirty, 5.5, 5.5, 3, 255, 136, 0, 1, false);
    expect(pixel(img, 5, 5)).toEqual([255, 136, 0, 255]);
    expect(pixel(img, 0, 0)).toEqual([0, 0, 0, 0]);
    expect(pixel(img, 8, 5)[3]).toBe(128); // the edge runs through its centre
    expect(dirty).toEqual({ x0: 2, y0: 2, x1: 9, y1: 9 });

    blendDisc(img, dirty, 9, -1, 3, 255, 255, 255, 1, false);
    expect(dirty).toEqual({ x0: 2, y0: 0, x1: 10, y1: 9 });
    for (const bad of [NaN, Infinity]) blendDisc(img, dirty, bad, 5, 3, 0, 0, 255, 1, false);
    blendDisc(img, dirty, -20, 5, 3, 0, 0, 255, 1, false);
    expect(dirty).toEqual({ x0: 2, y0: 0, x1: 10, y1: 9 });
    expect(pixel(img, 5, 5)).toEqual([255, 136, 0, 255]);
  });

  it.each([
    // Two half-transparent discs on one spot: each is a fill of its own, so they compound.
    ['source-over', false, [255, 0, 0, 0.5], [0, 0, 255, 0.5], [85, 0, 170, 191]],
    ['a lone faint disc', false, [0, 255, 0, 0.25], null, [0, 255, 0, 64]],
    // "lighter" adds premultiplied colours and clamps at full.
    ['add', true, [255, 0, 0, 0.6], [255, 0, 255, 0.6], [255, 0, 153, 255]],
    ['add, below full', true, [255, 0, 0, 0.25], [0, 0, 255, 0.25], [128, 0, 128, 128]],
  ])('blends %s', (_, add, first, second, expected) => {
    const img = image(9, 9);
    for (const disc of [first, second])
      if (disc) blendDisc(img, noDirt(), 4.5, 4.5, 3, disc[0]!, disc[1]!, disc[2]!, disc[3]!, add as boolean);
    pixel(img, 4, 4).forEach((value, i) => expect(Math.abs(value - expected[i]!)).toBeLessThanOrEqual(1));
  });

  it('fades a disc thinner than a pixel by its area instead of dropping it', () => {
    const img = image(3, 3);
    blendDisc(img, noDirt(), 1.5, 1.5, 0.1, 255, 255, 255, 1, false);
    expect(pixel(img, 1, 1)[3]).toBe(10); // 4 × 0.1² of full
    expect(pixel(img, 0, 1)[3]).toBe(0);
  });

  /** A 2D context that hands out real pixel buffers and keeps a copy of each one put. */
  function bufferContext(width: number, height: number) {
    const ctx = recordingContext(width, height);
    const puts: { pixels: Uint8ClampedArray; rect: number[] }[] = [];
    Object.assign(ctx, {
      createImageData: image,
      putImageData: (img: ReturnType<typeof image>, _x: number, _y: number, ...rect: number[]) =>
        puts.push({ pixels: img.data.slice(), rect }),
    });
    return { ctx, puts };
  }

  it('puts one buffer a frame, covering only where the discs are now, and clears where they were', () => {
    const { ctx, puts } = bufferContext(200, 100);
    // 300 discs on one spot, moving right at 100 px/s.
    const engine = new ParticleEngine(ctx, {
      autoplay: false,
      loop: false,
      spawnShape: 'point',
      spawnOffsetX: 20,
      direction: 0,
      spread: 0,
      speedMin: 100,
      speedMax: 100,
      sizeStart: 6,
      sizeEnd: 6,
      opacityStart: 0.5,
      opacityEnd: 0.5,
      lifetimeMin: 10_000,
      lifetimeMax: 10_000,
      maxParticles: 300,
    });
    engine.burst(300);
    const alphaAt = (frame: number, x: number, y: number) => puts[frame]!.pixels[(y * 200 + x) * 4 + 3];
    engine.draw();
    engine.step(500);
    engine.draw();
    expect(ctx.calls.filter(([name]) => name === 'fill')).toEqual([]);
    expect(puts.map(({ rect }) => rect)).toEqual([
      [36, 46, 8, 8],
      [86, 46, 8, 8],
    ]);
    expect(alphaAt(0, 40, 50)).toBeGreaterThan(250);
    expect(alphaAt(1, 40, 50)).toBe(0);
    expect(alphaAt(1, 90, 50)).toBeGreaterThan(250);

    // Fewer discs go back to one fill each, and a stop leaves the canvas clear.
    engine.stop();
    engine.burst(3);
    ctx.calls.length = 0;
    engine.draw();
    expect(discs(ctx.calls)).toHaveLength(3);
    expect(puts).toHaveLength(2);
  });
});
