// Synthesises the sounds of the "Basic Template" project template, so every sound it ships is our
// own. The outputs are committed; run this only to change them:
//   node scripts/synthTemplateAudio.mjs   (the music needs `oggenc` from Debian's vorbis-tools)
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

const RATE = 22050;
const assets = 'templates/basic_template/assets/audio';

/** 16-bit mono PCM WAV of samples in [-1, 1]. */
export function wavBytes(samples, rate = RATE) {
  const data = Buffer.alloc(samples.length * 2);
  samples.forEach((s, i) => data.writeInt16LE(Math.round(Math.max(-1, Math.min(1, s)) * 32767), i * 2));
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVEfmt ', 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

const hz = (midi) => 440 * 2 ** ((midi - 69) / 12);

/** Adds a decaying sine partial set (a soft bell) into `out` from `at` seconds. */
function bell(out, at, midi, gain, decay) {
  const f = hz(midi);
  const start = Math.round(at * RATE);
  for (let i = 0; start + i < out.length; i++) {
    const t = i / RATE;
    const env = Math.min(1, t / 0.004) * Math.exp(-t / decay);
    if (env < 1e-4 && t > 0.01) break;
    out[start + i] +=
      gain * env * (Math.sin(2 * Math.PI * f * t) + 0.3 * Math.sin(2 * Math.PI * 2 * f * t) + 0.08 * Math.sin(2 * Math.PI * 3 * f * t));
  }
}

/** A slow pad note: detuned sines with a soft attack and release inside [from, to). */
function pad(out, from, to, midi, gain) {
  const f = hz(midi);
  const a = Math.round(from * RATE);
  const b = Math.round(to * RATE);
  for (let i = a; i < b && i < out.length; i++) {
    const t = (i - a) / RATE;
    const left = (b - i) / RATE;
    const env = Math.min(1, t / 0.8, left / 0.8);
    out[i] +=
      gain * env * (Math.sin(2 * Math.PI * f * t) + 0.5 * Math.sin(2 * Math.PI * f * 1.003 * t) + 0.2 * Math.sin(2 * Math.PI * f * 2 * t));
  }
}

function click() {
  const out = new Float64Array(Math.round(0.07 * RATE));
  for (let i = 0; i < out.length; i++) {
    const t = i / RATE;
    out[i] = 0.5 * Math.exp(-t / 0.012) * Math.sin(2 * Math.PI * (1400 - 6000 * t) * t);
  }
  return out;
}

function chime() {
  const out = new Float64Array(Math.round(0.9 * RATE));
  bell(out, 0, 88, 0.28, 0.18);
  bell(out, 0.09, 95, 0.22, 0.25);
  return out;
}

/** Sixteen bars of a quiet evening loop: pad chords under a slow bell arpeggio. */
function eveningTheme() {
  const beat = 0.6;
  const chords = [
    [57, 60, 64],
    [53, 57, 60],
    [48, 52, 55],
    [55, 59, 62],
  ];
  const bar = beat * 4;
  const out = new Float64Array(Math.round(bar * chords.length * 2 * RATE));
  for (let round = 0; round < 2; round++) {
    chords.forEach((chord, c) => {
      const at = (round * chords.length + c) * bar;
      for (const note of chord) pad(out, at, at + bar + 0.4, note, 0.05);
      [0, 1, 2, 1].forEach((n, step) => bell(out, at + step * beat, chord[n] + 12 + (round && step === 3 ? 7 : 0), 0.09, 0.6));
    });
  }
  // The loop's end fades into its start.
  const tail = Math.round(0.4 * RATE);
  for (let i = 0; i < tail; i++) out[out.length - tail + i] *= 1 - i / tail;
  return out;
}

/** A night-air loop: soft filtered noise that swells slowly, with a far-off cricket now and then. */
function nightAir() {
  const seconds = 12;
  const out = new Float64Array(seconds * RATE);
  let seed = 1;
  const noise = () => ((seed = (seed * 16807) % 2147483647) / 2147483647) * 2 - 1;
  let low = 0;
  for (let i = 0; i < out.length; i++) {
    const t = i / RATE;
    low += (noise() - low) * 0.02;
    // Whole cycles of the swell over the loop, so the end meets the start.
    out[i] = low * 1.6 * (0.65 + 0.35 * Math.sin((2 * Math.PI * 2 * t) / seconds));
  }
  for (const at of [1.3, 1.45, 5.2, 5.35, 5.5, 9.1, 9.25]) {
    const start = Math.round(at * RATE);
    for (let i = 0; i < 0.06 * RATE; i++) {
      const t = i / RATE;
      out[start + i] +=
        0.05 * Math.sin(Math.PI * (t / 0.06)) * Math.sin(2 * Math.PI * 4200 * t) * (0.5 + 0.5 * Math.sin(2 * Math.PI * 90 * t));
    }
  }
  const edge = Math.round(0.3 * RATE);
  for (let i = 0; i < edge; i++) {
    const fade = i / edge;
    out[i] *= fade;
    out[out.length - 1 - i] *= fade;
  }
  return out;
}

function write(path, bytes) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, bytes);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  write(join(assets, 'sfx/click.wav'), wavBytes(click()));
  write(join(assets, 'sfx/chime.wav'), wavBytes(chime()));
  const wav = join(assets, 'music/evening_theme.wav');
  write(wav, wavBytes(eveningTheme()));
  execFileSync('oggenc', ['--quiet', '-q', '0', '-o', join(assets, 'music/Evening Theme.ogg'), wav]);
  rmSync(wav);
  const air = join(assets, 'ambient/night_air.wav');
  write(air, wavBytes(nightAir()));
  execFileSync('oggenc', ['--quiet', '-q', '-1', '-o', join(assets, 'ambient/Night Air.ogg'), air]);
  rmSync(air);
}
