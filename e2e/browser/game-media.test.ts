import { describe, expect, it } from 'vitest';
import type { CDPSession, Page } from 'playwright-core';
import { useChromiumSession } from '../support/session';
import { serveFolder } from '../support/staticServer.mjs';

/** A mono 16-bit WAV of a quiet sine tone. */
function toneWav(seconds: number, rate = 8000): Buffer {
  const samples = Math.round(seconds * rate);
  const wav = Buffer.alloc(44 + samples * 2);
  wav.write('RIFF', 0);
  wav.writeUInt32LE(36 + samples * 2, 4);
  wav.write('WAVEfmt ', 8);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20); // PCM
  wav.writeUInt16LE(1, 22); // mono
  wav.writeUInt32LE(rate, 24);
  wav.writeUInt32LE(rate * 2, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write('data', 36);
  wav.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; i++) wav.writeInt16LE(Math.round(3000 * Math.sin((2 * Math.PI * 440 * i) / rate)), 44 + i * 2);
  return wav;
}

// Polls wait longer than the default second: the machines running these are often busy.
const patience = { timeout: 15_000 };

describe('game media managers in Chromium', () => {
  // The fixture page loads the runtime files from where they live in the repository. Playwright
  // lets audio start without a gesture by default; a player's browser does not.
  const session = useChromiumSession(() => serveFolder('.'), { ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'] });

  async function openFixture(): Promise<{ page: Page; cdp: CDPSession; errors: string[] }> {
    const page = await session.context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    const wav = toneWav(0.5);
    await page.route('**/assets/audio/**/*.wav', (route) => route.fulfill({ body: wav, contentType: 'audio/wav' }));
    await page.goto(`${session.url}e2e/fixtures/media/index.html`);
    return { page, cdp: await page.context().newCDPSession(page), errors };
  }

  // page.evaluate runs as a user gesture, which would unlock audio by itself; this does not.
  async function evaluateUngestured<T>(cdp: CDPSession, expression: string): Promise<T> {
    const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
      expression,
      awaitPromise: true,
      returnByValue: true,
      userGesture: false,
    });
    if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
    return result.value as T;
  }

  it('keeps the context suspended until a click, then starts the waiting music, ambient and the click sound', async () => {
    const { page, cdp, errors } = await openFixture();
    await evaluateUngestured(
      cdp,
      `window.played = [];
       AudioManager.Register("SFXPlayed", (name) => window.played.push(name));
       AudioManager.RegisterAmbient("rain", "assets/audio/ambient/rain.wav");
       AudioManager.PlayMusic("tone", 0.2);
       AudioManager.PlayAmbient("rain", 0.2);
       AudioManager.PlaySFX("blip");
       // A game's first click that also plays a sound: the sound must survive the unlock.
       document.addEventListener("click", () => AudioManager.PlaySFX("blip"), { once: true })`,
    );
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(
      await evaluateUngestured(cdp, `({ state: AudioManager.ctx.state, requests: playRequests.length, played: window.played })`),
    ).toEqual({ state: 'suspended', requests: 0, played: [] });
    expect(await evaluateUngestured<string[]>(cdp, 'logLines.map(([, text]) => text)')).toContain(
      'SFX "blip" skipped: audio is not running yet',
    );

    await page.mouse.click(600, 500);
    await expect.poll(() => page.evaluate('AudioManager.ctx.state'), patience).toBe('running');
    await expect
      .poll(
        () =>
          page.evaluate(`playRequests.map((el) => ({
          src: el.src.replace(/^.*\\/assets/, "assets"),
          playing: !el.paused && el.currentTime > 0,
        }))`),
        patience,
      )
      .toEqual([
        { src: 'assets/audio/music/tone.wav', playing: true },
        { src: 'assets/audio/ambient/rain.wav', playing: true },
      ]);

    await expect.poll(() => page.evaluate('window.played'), patience).toEqual(['blip']);
    await page.evaluate('AudioManager.PlaySFX("blip")');
    expect(await page.evaluate('window.played')).toEqual(['blip', 'blip']);
    expect(errors).toEqual([]);
    await page.close();
  });

  // The stage is scaled to 0.5, so a screen pixel is two layout pixels. Screen positions:
  // coin centre (75, 75), stone centre (75, 225), zone accepting "key, coin" centre (300, 75),
  // zone accepting only "key" centre (300, 200).
  it.each([
    {
      what: 'drops on a zone that accepts its group',
      id: 'coin',
      from: [75, 75],
      to: [300, 75],
      end: 'up',
      hover: ['zone-both'],
      drops: [{ group: 'coin', el: 'coin', zone: 'zone-both' }],
      at: [550, 100],
    },
    {
      what: 'returns from a zone of another group',
      id: 'coin',
      from: [75, 75],
      to: [300, 200],
      end: 'up',
      hover: [],
      drops: [],
      at: [100, 100],
    },
    {
      what: 'returns from empty stage',
      id: 'coin',
      from: [75, 75],
      to: [450, 300],
      end: 'up',
      hover: [],
      drops: [],
      at: [100, 100],
    },
    {
      what: 'stays where released when returning is off',
      id: 'stone',
      from: [75, 225],
      to: [150, 300],
      end: 'up',
      hover: [],
      drops: [],
      at: [250, 550],
    },
    {
      what: 'returns when the pointer is cancelled over a zone',
      id: 'coin',
      from: [75, 75],
      to: [300, 75],
      end: 'cancel',
      hover: ['zone-both'],
      drops: [],
      at: [100, 100],
    },
  ])('drags on a half-scale stage: $what', async ({ id, from, to, end, hover, drops, at }) => {
    const { page, errors } = await openFixture();
    const hovered = () => page.evaluate(() => [...document.querySelectorAll('.ox-dragdrop-hover')].map((el) => el.id));
    await page.mouse.move(from[0]!, from[1]!);
    await page.mouse.down();
    await page.mouse.move(to[0]!, to[1]!, { steps: 5 });

    // The element is still under the pointer, and above everything else.
    const box = (await page.locator(`#${id}`).boundingBox())!;
    expect([box.x + box.width / 2, box.y + box.height / 2]).toEqual(to);
    expect(await page.locator(`#${id}`).evaluate((el: HTMLElement) => el.style.zIndex)).toBe('9999');
    expect(await hovered()).toEqual(hover);

    if (end === 'cancel') {
      await page.locator(`#${id}`).evaluate((el) => el.dispatchEvent(new PointerEvent('pointercancel', { pointerId: 1, bubbles: true })));
    }
    await page.mouse.up();

    expect(await page.evaluate(() => (window as unknown as { drops: unknown[] }).drops)).toEqual(drops);
    expect(await hovered()).toEqual([]);
    expect(await page.locator(`#${id}`).evaluate((el: HTMLElement) => [el.offsetLeft, el.offsetTop, el.style.zIndex])).toEqual([...at, '']);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('draws particles into a node canvas and requests no more frames once stopped', async () => {
    const { page, errors } = await openFixture();
    const opaquePixels = () =>
      page.evaluate(() => {
        const canvas = document.getElementById('sparks') as HTMLCanvasElement;
        const data = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
        let count = 0;
        for (let i = 3; i < data.length; i += 4) if (data[i]! > 0) count++;
        return count;
      });

    await page.evaluate(() => {
      const w = window as unknown as {
        sparks: { frame: unknown };
        engineFrames: number;
        ParticleEngine: new (ctx: unknown, config: unknown) => { frame: unknown };
      };
      const canvas = document.getElementById('sparks') as HTMLCanvasElement;
      w.sparks = new w.ParticleEngine(canvas.getContext('2d'), {
        emissionRate: 100,
        prewarm: true,
        colorStart: '#f80',
      });
      // Counts the frames this engine asks for, beside the other loops on the page.
      w.engineFrames = 0;
      const request = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => {
        if (callback === w.sparks.frame) w.engineFrames++;
        return request(callback);
      };
    });
    await expect.poll(opaquePixels, patience).toBeGreaterThan(100);
    await expect.poll(() => page.evaluate(() => (window as unknown as { engineFrames: number }).engineFrames), patience).toBeGreaterThan(5);

    // What a scene switch does to its particles nodes: stop the engine, then drop the canvas.
    await page.evaluate(() => (window as unknown as { sparks: { stop(): void } }).sparks.stop());
    expect(await opaquePixels()).toBe(0);
    await page.evaluate(() => document.getElementById('sparks')!.remove());
    const framesAtStop = await page.evaluate(() => (window as unknown as { engineFrames: number }).engineFrames);
    await page.waitForTimeout(300);
    expect(await page.evaluate(() => (window as unknown as { engineFrames: number }).engineFrames)).toBe(framesAtStop);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('draws thousands of discs through its pixel buffer as the canvas draws them one by one', async () => {
    const { page, errors } = await openFixture();
    for (const blendMode of ['normal', 'add']) {
      // One set of particles drawn both ways: one canvas fill per disc, and the buffer.
      const difference = await page.evaluate((blendMode) => {
        type Engine = {
          ctx: CanvasRenderingContext2D;
          spawn(): void;
          step(ms: number): void;
          drawShapes(sprite: null): void;
          drawToBuffer(): void;
        };
        const Engine = (window as unknown as { ParticleEngine: new (ctx: unknown, config: unknown) => Engine }).ParticleEngine;
        const canvases = [0, 1].map(() => Object.assign(document.createElement('canvas'), { width: 400, height: 300 }).getContext('2d')!);
        const engine = new Engine(canvases[0], {
          autoplay: false,
          maxParticles: 2000,
          emissionRate: 500,
          sizeStart: 12,
          sizeEnd: 0.5,
          opacityStart: 0.9,
          opacityEnd: 0.2,
          colorStart: '#ff8800',
          colorEnd: '#2266ff',
          noise: 30,
          blendMode,
        });
        for (let i = 0; i < 2000; i++) engine.spawn();
        for (let i = 0; i < 30; i++) engine.step(16);
        engine.drawShapes(null);
        engine.ctx = canvases[1]!;
        engine.drawToBuffer();
        const [a, b] = canvases.map((ctx) => ctx.getImageData(0, 0, 400, 300).data);
        // Compared premultiplied, so a colour under a transparent pixel counts for nothing.
        let sum = 0;
        let alphaA = 0;
        let alphaB = 0;
        for (let i = 0; i < a!.length; i += 4) {
          alphaA += a![i + 3]!;
          alphaB += b![i + 3]!;
          for (let k = 0; k < 4; k++) {
            const weightA = k === 3 ? 255 : a![i + 3]!;
            const weightB = k === 3 ? 255 : b![i + 3]!;
            sum += Math.abs((a![i + k]! * weightA - b![i + k]! * weightB) / 255);
          }
        }
        return { mean: sum / a!.length, coverage: alphaB / alphaA, lit: alphaA / 255 / (400 * 300) };
      }, blendMode);
      // The two anti-alias a rim differently by a level or two; a wrong colour, size, alpha or
      // compositing rule moves these by far more.
      expect(difference.lit).toBeGreaterThan(0.3);
      expect(difference.mean).toBeLessThan(2.5);
      expect(difference.coverage).toBeGreaterThan(0.97);
      expect(difference.coverage).toBeLessThan(1.03);
    }
    expect(errors).toEqual([]);
    await page.close();
  });
});
