// A small 2D particle emitter drawing into one canvas, published as `window.ParticleEngine`
// (its colour parser as `ParticleEngine.parseColor`, its disc blender as `ParticleEngine.blendDisc`).
// A classic script, not a module: a game opened from disk may not load modules.
(() => {
  'use strict';
  const DEFAULTS = Object.freeze({
    spawnShape: 'rect',
    spawnRadius: 100,
    spawnWidth: 100,
    spawnHeight: 100,
    spawnOffsetX: 50,
    spawnOffsetY: 50,
    loop: true,
    prewarm: false,
    autoplay: true,
    burstCount: 20,
    emissionRate: 20,
    maxParticles: 200,
    lifetimeMin: 1000,
    lifetimeMax: 2000,
    direction: -90,
    spread: 30,
    speedMin: 20,
    speedMax: 60,
    gravity: 0,
    noise: 0,
    sizeStart: 8,
    sizeEnd: 0,
    opacityStart: 1,
    opacityEnd: 0,
    rotationSpeed: 0,
    colorStart: '#ffffff',
    colorEnd: '#ffffff',
    sprite: '',
    blendMode: 'normal',
  });

  const MAX_FRAME_MS = 100;
  const PREWARM_STEP_MS = 33;
  // The longest lifetime the editor offers; a hand-edited lifetime beyond it must not turn the
  // prewarm into an endless loop.
  const PREWARM_MAX_MS = 20000;
  // Prewarm starts inside scene mounting. Most finish at once; a heavy one goes on in slices of
  // this much work per animation frame, drawing nothing until it is done, so no frame stalls.
  const PREWARM_SLICE_MS = 8;
  // From this many live particles on, discs are blended into one pixel buffer handed to the canvas
  // in a single call: the canvas costs about 2 µs per filled arc (mostly setting up each fill),
  // while the buffer costs about 0.5 ms for a whole 800×600 canvas plus the pixels covered.
  const BUFFER_FROM = 256;
  const DEG = Math.PI / 180;
  const TWO_PI = Math.PI * 2;

  /** "#0f0", "00ff00" or "#00FF00" → [r, g, b]; anything else → white. */
  function parseColor(text) {
    const match = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(typeof text === 'string' ? text.trim() : '');
    if (!match) return [255, 255, 255];
    let hex = match[1];
    if (hex.length === 3) hex = hex[0] + hex[0] + hex[1] + hex[1] + hex[2] + hex[2];
    const value = parseInt(hex, 16);
    return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
  }

  const lerp = (a, b, t) => a + (b - a) * t;
  const between = (min, max) => min + Math.random() * (max - min);

  class ParticleEngine {
    constructor(ctx, config = {}) {
      this.ctx = ctx;
      this.canvas = ctx.canvas;
      this.config = { ...DEFAULTS };
      for (const [key, value] of Object.entries(config || {})) {
        if (value !== undefined && value !== null) this.config[key] = value;
      }
      this.particles = [];
      this.running = false;
      this.paused = false;
      this.frameRequest = null;
      this.lastTime = 0;
      this.accumulator = 0;
      this.prewarmLeft = 0;
      this.pendingBurst = 0;
      this.startColor = parseColor(this.config.colorStart);
      this.endColor = parseColor(this.config.colorEnd);
      // Dead particle records, reused by later spawns so a steady emitter allocates nothing.
      this.spare = [];
      // Fill styles by packed RGB: a particle's colour only takes as many values as its channels
      // have steps between the two colours.
      this.fillStyles = new Map();
      // The disc layer when it is drawn through a pixel buffer, and the rectangle it last covered.
      this.pixels = null;
      this.dirty = { x0: 0, y0: 0, x1: 0, y1: 0 };
      this.sprite = null;
      if (this.config.sprite) {
        this.sprite = new Image();
        this.sprite.src = this.config.sprite;
      }
      this.frame = this.frame.bind(this);
      if (this.config.autoplay) this.start();
    }

    start() {
      if (this.running) return;
      this.running = true;
      this.paused = false;
      if (this.config.prewarm && this.config.loop) {
        this.prewarmLeft = Math.min(Number(this.config.lifetimeMax) || 1000, PREWARM_MAX_MS);
        this.continuePrewarm();
      }
      this.lastTime = performance.now();
      this.frameRequest = requestAnimationFrame(this.frame);
    }

    stop() {
      this.running = false;
      this.paused = false;
      if (this.frameRequest !== null) cancelAnimationFrame(this.frameRequest);
      this.frameRequest = null;
      this.prewarmLeft = 0;
      this.pendingBurst = 0;
      this.spare.push(...this.particles);
      this.particles.length = 0;
      this.accumulator = 0;
      this.ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
    }

    pause() {
      this.paused = true;
    }

    resume() {
      if (!this.running) return;
      this.paused = false;
      this.lastTime = performance.now();
    }

    burst(n) {
      const count = n === undefined || n === null ? this.config.burstCount : Number(n);
      // Starting first keeps a prewarm from ageing the burst away before it is ever drawn; a
      // prewarm that is still going on takes the burst when it is done.
      if (!this.running) this.start();
      if (this.prewarmLeft > 0) this.pendingBurst += count;
      else for (let i = 0; i < count; i++) this.spawn();
    }

    frame() {
      if (!this.running) return;
      this.frameRequest = requestAnimationFrame(this.frame);
      const now = performance.now();
      const dt = Math.min(MAX_FRAME_MS, Math.max(0, now - this.lastTime));
      this.lastTime = now;
      if (this.paused) return;
      if (this.prewarmLeft > 0) {
        // The frames spent prewarming are not time the particles lived through.
        this.continuePrewarm();
        if (this.prewarmLeft > 0) return;
        this.lastTime = performance.now();
        this.draw();
        return;
      }
      this.step(dt);
      this.draw();
    }

    // Runs 33 ms steps without drawing until one lifetime has been simulated, or until this
    // frame's slice of work is used up.
    continuePrewarm() {
      const sliceStart = performance.now();
      while (this.prewarmLeft > 0) {
        this.step(PREWARM_STEP_MS);
        this.prewarmLeft -= PREWARM_STEP_MS;
        if (performance.now() - sliceStart >= PREWARM_SLICE_MS) break;
      }
      if (this.prewarmLeft <= 0) {
        this.prewarmLeft = 0;
        for (; this.pendingBurst > 0; this.pendingBurst--) this.spawn();
      }
    }

    step(dt) {
      const c = this.config;
      if (c.loop) {
        this.accumulator += (c.emissionRate * dt) / 1000;
        while (this.accumulator >= 1) {
          this.spawn();
          this.accumulator -= 1;
        }
      }

      const s = dt / 1000;
      const gravityStep = c.gravity * s;
      const noise = c.noise;
      const spin = c.rotationSpeed * s;
      const list = this.particles;
      // Dead particles are dropped by compacting in place, which keeps the spawn order.
      let kept = 0;
      for (let i = 0; i < list.length; i++) {
        const p = list[i];
        p.age += dt;
        if (p.age >= p.life) {
          this.spare.push(p);
          continue;
        }
        p.vy += gravityStep;
        p.x += p.vx * s;
        p.y += p.vy * s;
        if (noise !== 0) {
          const t = p.age / 1000;
          const nx = 0.5 * Math.sin(2.3 * t + p.noisePhaseX) + 0.5 * Math.sin(5.1 * t + 1.7 * p.noisePhaseX);
          const ny = 0.5 * Math.sin(2.7 * t + p.noisePhaseY) + 0.5 * Math.sin(4.3 * t + 1.3 * p.noisePhaseY);
          p.x += nx * noise * s;
          p.y += ny * noise * s;
        }
        p.rotation += spin;
        list[kept++] = p;
      }
      list.length = kept;
    }

    spawn() {
      const c = this.config;
      if (this.particles.length >= c.maxParticles) return;
      const w = this.canvas.width;
      const h = this.canvas.height;
      const cx = (w * c.spawnOffsetX) / 100;
      const cy = (h * c.spawnOffsetY) / 100;
      const p = this.spare.pop() || {
        x: 0,
        y: 0,
        vx: 0,
        vy: 0,
        age: 0,
        life: 0,
        rotation: 0,
        noisePhaseX: 0,
        noisePhaseY: 0,
      };

      if (c.spawnShape === 'point') {
        p.x = cx;
        p.y = cy;
      } else if (c.spawnShape === 'circle') {
        const r = ((Math.min(w, h) / 2) * c.spawnRadius) / 100;
        const angle = Math.random() * TWO_PI;
        const distance = Math.sqrt(Math.random()) * r;
        p.x = cx + Math.cos(angle) * distance;
        p.y = cy + Math.sin(angle) * distance;
      } else {
        const sw = (w * c.spawnWidth) / 100;
        const sh = (h * c.spawnHeight) / 100;
        p.x = cx - sw / 2 + Math.random() * sw;
        p.y = cy - sh / 2 + Math.random() * sh;
      }

      const direction = (c.direction + (Math.random() - 0.5) * c.spread) * DEG;
      const speed = between(c.speedMin, c.speedMax);
      p.vx = Math.cos(direction) * speed;
      p.vy = Math.sin(direction) * speed;
      p.life = between(c.lifetimeMin, c.lifetimeMax);
      p.age = 0;
      p.rotation = Math.random() * 360;
      p.noisePhaseX = Math.random() * 1000;
      p.noisePhaseY = Math.random() * 1000;
      this.particles.push(p);
    }

    fillStyle(r, g, b) {
      const packed = (r << 16) | (g << 8) | b;
      let style = this.fillStyles.get(packed);
      if (style === undefined) {
        style = `rgb(${r},${g},${b})`;
        this.fillStyles.set(packed, style);
      }
      return style;
    }

    draw() {
      const ctx = this.ctx;
      ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
      const sprite = this.sprite && this.sprite.complete && this.sprite.naturalWidth > 0 ? this.sprite : null;
      if (!sprite && this.particles.length >= BUFFER_FROM) this.drawToBuffer();
      else this.drawShapes(sprite);
    }

    // One canvas call per particle: sprites, and discs while there are few of them.
    drawShapes(sprite) {
      const c = this.config;
      const ctx = this.ctx;
      ctx.globalCompositeOperation = c.blendMode === 'add' ? 'lighter' : 'source-over';
      const rotate = c.rotationSpeed !== 0;
      const [r0, g0, b0] = this.startColor;
      const [r1, g1, b1] = this.endColor;

      let lastFill = null;
      for (let i = 0; i < this.particles.length; i++) {
        const p = this.particles[i];
        const t = p.age / p.life;
        const size = lerp(c.sizeStart, c.sizeEnd, t);
        const opacity = Math.max(0, lerp(c.opacityStart, c.opacityEnd, t));
        if (size <= 0 || opacity <= 0) continue;
        if (sprite) {
          ctx.save();
          ctx.translate(p.x, p.y);
          if (rotate) ctx.rotate(p.rotation * DEG);
          ctx.globalAlpha = opacity;
          ctx.drawImage(sprite, -size / 2, -size / 2, size, size);
          ctx.restore();
          continue;
        }
        // A disc looks the same at any rotation, so it is drawn in place without a transform or
        // a saved state: at thousands of particles those cost more than the disc itself.
        const fill = this.fillStyle(Math.round(lerp(r0, r1, t)), Math.round(lerp(g0, g1, t)), Math.round(lerp(b0, b1, t)));
        if (fill !== lastFill) {
          ctx.fillStyle = fill;
          lastFill = fill;
        }
        ctx.globalAlpha = opacity;
        ctx.beginPath();
        ctx.arc(p.x, p.y, size / 2, 0, TWO_PI);
        ctx.fill();
      }
      ctx.globalAlpha = 1;
      ctx.globalCompositeOperation = 'source-over';
    }

    // The same discs, in the same order, with the same colours, sizes, opacities and compositing,
    // blended into an ImageData that is put into the freshly cleared canvas.
    drawToBuffer() {
      const c = this.config;
      const width = this.canvas.width;
      const height = this.canvas.height;
      // An empty canvas shows nothing, and has no pixels to hand out.
      if (!(width > 0 && height > 0)) return;
      let pixels = this.pixels;
      if (!pixels || pixels.width !== width || pixels.height !== height) {
        pixels = this.pixels = this.ctx.createImageData(width, height);
        this.dirty.x1 = this.dirty.y1 = 0;
      } else {
        clearPixels(pixels, this.dirty);
      }
      const dirty = this.dirty;
      dirty.x0 = width;
      dirty.y0 = height;
      dirty.x1 = dirty.y1 = 0;
      const add = c.blendMode === 'add';
      const [r0, g0, b0] = this.startColor;
      const [r1, g1, b1] = this.endColor;
      const list = this.particles;
      for (let i = 0; i < list.length; i++) {
        const p = list[i];
        const t = p.age / p.life;
        const size = lerp(c.sizeStart, c.sizeEnd, t);
        // The canvas ignores an alpha above 1 rather than clamping it; here it is clamped.
        const opacity = Math.min(1, lerp(c.opacityStart, c.opacityEnd, t));
        if (!(size > 0 && opacity > 0)) continue;
        blendDisc(
          pixels,
          dirty,
          p.x,
          p.y,
          size / 2,
          Math.round(lerp(r0, r1, t)),
          Math.round(lerp(g0, g1, t)),
          Math.round(lerp(b0, b1, t)),
          opacity,
          add,
        );
      }
      if (dirty.x1 > dirty.x0 && dirty.y1 > dirty.y0) {
        this.ctx.putImageData(pixels, 0, 0, dirty.x0, dirty.y0, dirty.x1 - dirty.x0, dirty.y1 - dirty.y0);
      }
    }
  }

  /** Zeroes the rectangle [x0, x1) × [y0, y1) of an ImageData. */
  function clearPixels(pixels, { x0, y0, x1, y1 }) {
    if (x1 <= x0 || y1 <= y0) return;
    const words = new Uint32Array(pixels.data.buffer, pixels.data.byteOffset, pixels.width * pixels.height);
    for (let y = y0; y < y1; y++) words.fill(0, y * pixels.width + x0, y * pixels.width + x1);
  }

  /**
   * Blends one anti-aliased disc into an ImageData (unpremultiplied RGBA, as the canvas hands it
   * over), source-over or additive like the canvas's "lighter", and grows `dirty` to cover it.
   * Coverage falls off linearly over the pixel the edge crosses; a disc thinner than a pixel is
   * drawn as a half-pixel one with its alpha scaled by its area, so it fades rather than vanishes.
   */
  function blendDisc(pixels, dirty, cx, cy, radius, r, g, b, alpha, add) {
    if (!(Number.isFinite(cx) && Number.isFinite(cy) && Number.isFinite(radius))) return;
    if (radius < 0.5) {
      alpha *= 4 * radius * radius;
      radius = 0.5;
    }
    const width = pixels.width;
    const height = pixels.height;
    const outer = radius + 0.5;
    const x0 = Math.max(0, Math.floor(cx - outer));
    const y0 = Math.max(0, Math.floor(cy - outer));
    const x1 = Math.min(width, Math.ceil(cx + outer));
    const y1 = Math.min(height, Math.ceil(cy + outer));
    if (x1 <= x0 || y1 <= y0) return;
    if (x0 < dirty.x0) dirty.x0 = x0;
    if (y0 < dirty.y0) dirty.y0 = y0;
    if (x1 > dirty.x1) dirty.x1 = x1;
    if (y1 > dirty.y1) dirty.y1 = y1;

    const data = pixels.data;
    const outerSq = outer * outer;
    const inner = radius - 0.5;
    const innerSq = inner > 0 ? inner * inner : -1;
    for (let y = y0; y < y1; y++) {
      const dy = y + 0.5 - cy;
      const dySq = dy * dy;
      let at = (y * width + x0) * 4;
      for (let x = x0; x < x1; x++, at += 4) {
        const dx = x + 0.5 - cx;
        const dSq = dx * dx + dySq;
        if (dSq >= outerSq) continue;
        const sa = dSq <= innerSq ? alpha : alpha * (outer - Math.sqrt(dSq));
        const da = data[at + 3] / 255;
        if (add) {
          // "lighter" sums premultiplied colours and clamps each channel.
          const oa = Math.min(1, sa + da);
          data[at] = Math.min(255, r * sa + data[at] * da) / oa;
          data[at + 1] = Math.min(255, g * sa + data[at + 1] * da) / oa;
          data[at + 2] = Math.min(255, b * sa + data[at + 2] * da) / oa;
          data[at + 3] = oa * 255;
        } else if (da === 0) {
          data[at] = r;
          data[at + 1] = g;
          data[at + 2] = b;
          data[at + 3] = sa * 255;
        } else {
          const keep = da * (1 - sa);
          const oa = sa + keep;
          data[at] = (r * sa + data[at] * keep) / oa;
          data[at + 1] = (g * sa + data[at + 1] * keep) / oa;
          data[at + 2] = (b * sa + data[at + 2] * keep) / oa;
          data[at + 3] = oa * 255;
        }
      }
    }
  }

  ParticleEngine.parseColor = parseColor;
  ParticleEngine.blendDisc = blendDisc;
  window.ParticleEngine = ParticleEngine;
})();
