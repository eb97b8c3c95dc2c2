// A small 2D particle emitter drawing into one canvas, published as `window.ParticleEngine`
// (its colour parser as `ParticleEngine.parseColor`). A classic script, not a module: a game
// opened from disk may not load modules.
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
      const c = this.config;
      const ctx = this.ctx;
      ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
      ctx.globalCompositeOperation = c.blendMode === 'add' ? 'lighter' : 'source-over';
      const sprite = this.sprite && this.sprite.complete && this.sprite.naturalWidth > 0 ? this.sprite : null;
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
  }

  ParticleEngine.parseColor = parseColor;
  window.ParticleEngine = ParticleEngine;
})();
