// Synthesises the sounds of the "Basic Narrative" project template: a seamless music loop and two
// short effects, Ogg Vorbis encoded. The outputs are committed; run this only to change them:
//   node scripts/synthNarrativeAudio.mjs   (needs `oggenc` from Debian's vorbis-tools)
// Nothing is random, so the same samples come out every time.
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { wavBytes } from './synthTemplateAudio.mjs';

const RATE = 22050;

const midi = (note) => 440 * 2 ** ((note - 69) / 12);

/** Adds a note into `out` at `start` seconds; indices past the end wrap, so loops stay seamless. */
function addNote(out, { start, length, freq, gain, attack = 0.01, decay = 2, partials = [1], wrap = false }) {
  const first = Math.round(start * RATE);
  const count = Math.round(length * RATE);
  for (let i = 0; i < count; i++) {
    const t = i / RATE;
    const envelope = Math.min(1, t / attack) * Math.exp(-t * decay) * Math.min(1, (count - i) / (RATE * 0.05));
    let value = 0;
    partials.forEach((amount, k) => (value += amount * Math.sin(2 * Math.PI * freq * (k + 1) * t)));
    let index = first + i;
    if (index >= out.length) {
      if (!wrap) break;
      index %= out.length;
    }
    out[index] += value * envelope * gain;
  }
}

/** A feedback echo that also wraps, so the loop's tail lands at its start. */
function echo(out, seconds, feedback, passes) {
  const shift = Math.round(seconds * RATE);
  const dry = Float64Array.from(out);
  for (let pass = 1; pass <= passes; pass++) {
    const gain = feedback ** pass;
    for (let i = 0; i < out.length; i++) out[(i + shift * pass) % out.length] += dry[i] * gain;
  }
}

function normalise(out, peak) {
  const max = out.reduce((m, v) => Math.max(m, Math.abs(v)), 0) || 1;
  return Array.from(out, (v) => (v / max) * peak);
}

/** Sixteen slow bars of a harbour lullaby: a soft pad under a plucked arpeggio, in D dorian. */
function harbourLoop() {
  const beat = 0.6;
  const bars = 8;
  const out = new Float64Array(Math.round(bars * 4 * beat * RATE));
  // Chord roots and colours for each bar: Dm9, Fmaj7, Cadd9, Gsus, Dm9, Bbmaj7, Fmaj7, Asus.
  const chords = [
    [50, 57, 60, 64],
    [53, 57, 60, 64],
    [48, 55, 62, 64],
    [55, 60, 62, 67],
    [50, 57, 60, 64],
    [46, 53, 57, 62],
    [53, 57, 60, 64],
    [45, 52, 57, 62],
  ];
  chords.forEach((chord, bar) => {
    const at = bar * 4 * beat;
    for (const note of chord) {
      addNote(out, {
        start: at,
        length: 4 * beat + 1.2,
        freq: midi(note),
        gain: 0.05,
        attack: 0.6,
        decay: 0.45,
        partials: [1, 0.25, 0.08],
        wrap: true,
      });
    }
    const pattern = [0, 2, 3, 1, 2, 3, 1, 2];
    pattern.forEach((step, i) => {
      addNote(out, {
        start: at + i * (beat / 2),
        length: 1.6,
        freq: midi(chord[step] + 12),
        gain: 0.09,
        attack: 0.004,
        decay: 3.2,
        partials: [1, 0.4, 0.15, 0.05],
        wrap: true,
      });
    });
  });
  echo(out, beat * 0.75, 0.32, 3);
  return normalise(out, 0.7);
}

/** A ship's bell across the water: an inharmonic strike with a long ring. */
function bell() {
  const out = new Float64Array(Math.round(2.4 * RATE));
  addNote(out, { start: 0, length: 2.4, freq: midi(69), gain: 1, attack: 0.002, decay: 1.6, partials: [1, 0, 0.5, 0, 0.3, 0.2] });
  addNote(out, { start: 0, length: 2.4, freq: midi(69) * 2.76, gain: 0.25, attack: 0.002, decay: 3.5 });
  addNote(out, { start: 0.9, length: 1.5, freq: midi(69), gain: 0.45, attack: 0.002, decay: 2.2, partials: [1, 0, 0.5, 0, 0.3] });
  return normalise(out, 0.8);
}

/** The interface's confirmation: two soft rising notes. */
function chime() {
  const out = new Float64Array(Math.round(0.9 * RATE));
  addNote(out, { start: 0, length: 0.6, freq: midi(76), gain: 0.6, attack: 0.003, decay: 6, partials: [1, 0.3] });
  addNote(out, { start: 0.11, length: 0.79, freq: midi(83), gain: 0.6, attack: 0.003, decay: 5, partials: [1, 0.3] });
  return normalise(out, 0.6);
}

const audio = 'templates/basic_narrative/assets/audio';
for (const [folder, name, samples] of [
  ['music', 'harbour_lullaby', harbourLoop()],
  ['sfx', 'bell', bell()],
  ['sfx', 'chime', chime()],
]) {
  mkdirSync(join(audio, folder), { recursive: true });
  const wav = join(audio, folder, `${name}.wav`);
  writeFileSync(wav, wavBytes(samples, RATE));
  execFileSync('oggenc', ['--quiet', '-q', '1', '-o', join(audio, folder, `${name}.ogg`), wav]);
  rmSync(wav);
}
