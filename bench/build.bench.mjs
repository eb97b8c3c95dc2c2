// The command-line build of a large project against `zip -6 -r` of the same files: 200 scenes of
// 50 nodes and 1,000 assets of about 50 MB (pictures and sounds, incompressible like real media,
// a few WAV files and text documents that compress), generated into a temporary folder. Each is
// timed as a whole process, median of 3: a production build with minification from nothing, and a
// preview build (development mode, media stored) both from nothing and as the Play loop runs it, a
// rebuild of the unchanged project with the compiled scenes kept by the build before. Last line:
// the ratios against their goals (the preview's goal is for the rebuild; the other is shown too).
import { execFileSync, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createSceneGenerator } from './support/sceneGenerator.mjs';

const RUNS = 3;
const BUILD_GOAL = 1.5;
const PREVIEW_GOAL = 0.5;

let seed = 11;
const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
// Media stand-ins: random bytes compress no better than real pictures and sounds.
const noise = (size) => randomBytes(size);
const words = ['lantern', 'harbour', 'quiet', 'storm', 'letter', 'door', 'river', 'ember', 'glass', 'north'];
const prose = (size) => {
  let text = '';
  while (text.length < size) text += `${words[Math.floor(random() * words.length)]} `;
  return text;
};

/** A mono 16-bit WAV of a tone: compresses partly, like real speech or music. */
function wav(size) {
  const samples = (size - 44) >> 1;
  const buffer = Buffer.alloc(44 + samples * 2);
  buffer.write('RIFF', 0);
  buffer.writeUInt32LE(36 + samples * 2, 4);
  buffer.write('WAVEfmt ', 8);
  buffer.writeUInt32LE(16, 16);
  buffer.writeUInt16LE(1, 20);
  buffer.writeUInt16LE(1, 22);
  buffer.writeUInt32LE(22050, 24);
  buffer.writeUInt32LE(44100, 28);
  buffer.writeUInt16LE(2, 32);
  buffer.writeUInt16LE(16, 34);
  buffer.write('data', 36);
  buffer.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; i++) buffer.writeInt16LE(Math.round(Math.sin(i / 9) * 8000 + (random() - 0.5) * 2000), 44 + i * 2);
  return buffer;
}

// 1,000 assets, about 50 MB in all.
const assetKinds = [
  { count: 300, folder: 'images', ext: 'png', type: 'image', size: 62_000, make: noise },
  { count: 200, folder: 'images', ext: 'jpg', type: 'image', size: 48_000, make: noise },
  { count: 150, folder: 'audio/sfx', ext: 'mp3', type: 'audio', size: 60_000, make: noise },
  { count: 50, folder: 'audio/music', ext: 'ogg', type: 'audio', size: 90_000, make: noise },
  { count: 50, folder: 'audio/voice', ext: 'wav', type: 'audio', size: 70_000, make: wav },
  {
    count: 100,
    folder: 'images',
    ext: 'svg',
    type: 'image',
    size: 6_000,
    make: (size) => `<svg xmlns="http://www.w3.org/2000/svg"><desc>${prose(size)}</desc></svg>`,
  },
  {
    count: 150,
    folder: 'chapters',
    ext: 'oxcp',
    type: 'chapter',
    size: 12_000,
    make: (size) =>
      JSON.stringify(
        {
          name: 'c',
          description: '',
          nodes: [{ id: 'start', x: 0, y: 0, isStartNode: true, content: prose(size), connections: [], brokenLinks: [] }],
          id: '',
          tags: [],
        },
        null,
        2,
      ),
  },
];

function generateProject(dir) {
  const assets = {};
  let id = 0;
  const register = (path, type) => {
    const uuid = `00000000-0000-4000-8000-${(id++).toString(16).padStart(12, '0')}`;
    assets[uuid] = { path, type, copyToBuild: true, props: type === 'scene' ? { subScene: false } : {} };
  };
  const write = (path, content) => {
    mkdirSync(join(dir, path, '..'), { recursive: true });
    writeFileSync(join(dir, path), content);
  };

  const { makeScene } = createSceneGenerator(7);
  for (let i = 0; i < 200; i++) {
    const next = `scene_${String((i + 1) % 200).padStart(3, '0')}`;
    const script = `onEnter() {\n\tlog("entered ${i}");\n},\nchoose(n) {\n\tthis.n = n;\n\tSceneManager.SwitchScene("${next}");\n},`;
    const path = `assets/scenes/Scene ${String(i).padStart(3, '0')}.oxsc`;
    write(
      path,
      JSON.stringify({ version: 1, name: `Scene ${i}`, description: '', refImage: { path: '' }, root: makeScene(50, script) }, null, 2),
    );
    register(path, 'scene');
  }
  for (const kind of assetKinds) {
    for (let i = 0; i < kind.count; i++) {
      const path = `assets/${kind.folder}/${kind.ext.toUpperCase()} asset ${i}.${kind.ext}`;
      write(path, kind.make(kind.size));
      register(path, kind.type);
    }
  }
  write('file-metas.json', JSON.stringify({ version: 1, assets }, null, 2));
  write('styles.json', JSON.stringify([{ key: 'base', css: ['color: #ffffff'] }], null, 2));
  write('variables.json', JSON.stringify({ visits: 0 }, null, 2));
  write(
    'project.json',
    JSON.stringify(
      {
        name: 'Bench Project',
        'build.startScene': 'Scene 000',
        'build.buildType': 'prod',
        'build.minify': true,
        'modules.narrative': true,
        'display.width': 1280,
        'display.height': 720,
      },
      null,
      2,
    ),
  );
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

/** Seconds the command took; its output is shown only when it fails. */
function timed(command, args, options = {}) {
  const start = performance.now();
  const run = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 26, ...options });
  if (run.status !== 0) throw new Error(`${command} ${args.join(' ')} failed:\n${run.stdout}${run.stderr}`);
  return (performance.now() - start) / 1000;
}

const work = mkdtempSync(join(tmpdir(), 'ostrel-build-bench-'));
try {
  const project = join(work, 'project');
  generateProject(project);
  const sizeMb = Number(execFileSync('du', ['-sb', project], { encoding: 'utf8' }).split('\t')[0]) / 1e6;
  console.log(`generated 200 scenes of 50 nodes and ${assetKinds.reduce((n, kind) => n + kind.count, 0)} assets, ${sizeMb.toFixed(1)} MB`);

  // Bundles the command line if needed, outside the timed runs.
  execFileSync('node', ['scripts/ostrel.mjs', '--help'], { stdio: 'ignore' });

  // The command line's cache of compiled scenes lives in the bench's folder, not the user's.
  const env = { ...process.env, XDG_CACHE_HOME: join(work, 'cache') };
  const ostrel = (...args) => timed('node', ['scripts/ostrel.mjs', 'build', project, ...args], { env });
  ostrel('--preview', '--out', join(work, 'warm-up.zip'));

  const seconds = { zip: [], build: [], fresh: [], rebuild: [] };
  for (let run = 0; run < RUNS; run++) {
    seconds.zip.push(timed('zip', ['-6', '-r', '-q', join(work, `zip-${run}.zip`), '.'], { cwd: project }));
    seconds.build.push(ostrel('--no-cache', '--out', join(work, `build-${run}.zip`)));
    seconds.fresh.push(ostrel('--preview', '--no-cache', '--out', join(work, `fresh-${run}.zip`)));
    seconds.rebuild.push(ostrel('--preview', '--out', join(work, `rebuild-${run}.zip`)));
  }
  const { zip, build, fresh, rebuild } = Object.fromEntries(Object.entries(seconds).map(([name, values]) => [name, median(values)]));
  const mb = (file) => (statSync(join(work, file)).size / 1e6).toFixed(1);
  console.log(
    `zip -6 -r: ${zip.toFixed(2)} s (${mb('zip-0.zip')} MB); build, prod + minify: ${build.toFixed(2)} s (${mb('build-0.zip')} MB); ` +
      `preview build: ${fresh.toFixed(2)} s from nothing, ${rebuild.toFixed(2)} s rebuilt (${mb('rebuild-0.zip')} MB)`,
  );
  const ratio = (value) => (value / zip).toFixed(2);
  console.log(
    `build ${build.toFixed(2)} s, preview rebuild ${rebuild.toFixed(2)} s; ratio ${ratio(build)} (goal ≤ ${BUILD_GOAL}) ` +
      `and preview ${ratio(rebuild)} (goal ≤ ${PREVIEW_GOAL}; ${ratio(fresh)} from nothing) vs zip -6 -r`,
  );
} finally {
  rmSync(work, { recursive: true, force: true });
}
