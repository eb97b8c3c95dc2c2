// How long Play takes from the click to the game's first frame, in the browser editor (pop-up
// through the preview worker) and in the desktop host (unpacked and served on loopback), for the
// blank template with one start scene and for the largest fixture project. The editor leaves
// performance marks for its steps (start, validated, built, shown); the game page's first paint
// closes the measure. The anchor is a one-second budget: Play should feel instant.
// Runs itself under xvfb-run when there is no display (the desktop half needs a window).
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { chromium } from 'playwright-core';
import { preview } from 'vite';
import { chromiumFlags, chromiumPath } from '../e2e/support/chromium.mjs';
import { startHostSession } from '../e2e/support/webdriver.mjs';
import { median } from './support/stats.mjs';

if (!process.env.DISPLAY) {
  const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x800x24', process.execPath, ...process.argv.slice(1)], {
    stdio: 'inherit',
  });
  process.exit(run.status ?? 1);
}

const RUNS = 5;
const BUDGET_MS = 1000;
const walk = (dir) =>
  readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? walk(join(dir, entry.name)) : [join(dir, entry.name)],
  );
const folderSize = (dir) => walk(dir).reduce((sum, file) => sum + statSync(file).size, 0);

// The blank template, given the preview fixture's scene as its start scene.
const work = mkdtempSync(join(tmpdir(), 'ostrel-bench-preview-'));
const blank = join(work, 'Blank Template');
cpSync('templates/blank', blank, { recursive: true });
const blankSettings = JSON.parse(readFileSync(join(blank, 'project.json'), 'utf8'));
if (!blankSettings['build.startScene']) {
  mkdirSync(join(blank, 'assets', 'scenes'), { recursive: true });
  cpSync('e2e/fixtures/preview/assets/scenes/Title.oxsc', join(blank, 'assets', 'scenes', 'Title.oxsc'));
  writeFileSync(join(blank, 'project.json'), JSON.stringify({ ...blankSettings, 'build.startScene': 'Title' }, null, 2));
  // Rebuilt from the files when the project opens.
  rmSync(join(blank, 'file-metas.json'), { force: true });
}
// The largest project among the fixtures and the project templates (the blank one aside).
const candidates = ['e2e/fixtures/projects', 'templates']
  .filter((root) => existsSync(root))
  .flatMap((root) => readdirSync(root).map((name) => join(root, name)))
  .filter((folder) => folder !== 'templates/blank' && existsSync(join(folder, 'project.json')));
const largest = [...candidates, 'e2e/fixtures/preview'].sort((a, b) => folderSize(b) - folderSize(a))[0];
const projects = [
  { label: 'blank template', name: 'Blank Template', folder: blank },
  {
    label: `largest project (${relative('.', largest)}, ${(folderSize(largest) / 1024).toFixed(0)} KB)`,
    name: 'Largest Project',
    folder: largest,
  },
];

// The editor's step marks as epoch milliseconds, in the order they happened.
const marksScript = `return performance.getEntriesByType('mark').filter((m) => m.name.startsWith('preview:'))
  .map((m) => [m.name.slice(8), performance.timeOrigin + m.startTime]);`;

// ── browser ──
async function browserRuns() {
  const server = await preview({
    configFile: 'editor/vite.config.ts',
    logLevel: 'silent',
    preview: { host: '127.0.0.1', port: 0, open: false },
  });
  const url = server.resolvedUrls.local[0];
  const profile = mkdtempSync(join(tmpdir(), 'ostrel-bench-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    args: chromiumFlags,
    viewport: { width: 1280, height: 800 },
  });
  const results = {};
  try {
    const page = await context.newPage();
    await page.goto(url);
    await page.getByRole('tab', { name: 'My Projects' }).waitFor();
    for (const project of projects) {
      const files = Object.fromEntries(
        walk(project.folder).map((file) => [relative(project.folder, file), readFileSync(file).toString('base64')]),
      );
      await page.evaluate(
        async ({ name, files }) => {
          const projectsDir = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects', { create: true });
          const root = await projectsDir.getDirectoryHandle(name, { create: true });
          for (const [path, base64] of Object.entries(files)) {
            const parts = path.split('/');
            let dir = root;
            for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
            const writable = await (await dir.getFileHandle(parts.at(-1), { create: true })).createWritable();
            await writable.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
            await writable.close();
          }
        },
        { name: project.name, files },
      );
      await page.reload();
      await page.locator(`[data-project="${project.name}"]`).getByRole('button').first().click();
      const play = page.getByRole('button', { name: 'Play in editor' });
      await play.waitFor();
      const runs = [];
      for (let run = 0; run < RUNS; run++) {
        const popup = page.waitForEvent('popup');
        await play.click();
        const game = await popup;
        const painted = await (
          await game.waitForFunction(
            () => {
              const paint = performance.getEntriesByName('first-paint')[0];
              return paint && performance.timeOrigin + paint.startTime;
            },
            null,
            { timeout: 60_000, polling: 50 },
          )
        ).jsonValue();
        const marks = await page.evaluate(new Function(marksScript));
        runs.push([...marks, ['painted', painted]]);
        await game.close();
        await play.waitFor({ state: 'visible' });
        await page.waitForFunction(() => !document.querySelector('[aria-label="Play in editor"]')?.disabled);
      }
      results[project.label] = runs;
      await page.getByRole('button', { name: 'Main menu' }).click();
      await page.getByRole('menuitem', { name: 'Close Project' }).click();
      await page.getByRole('tab', { name: 'My Projects' }).waitFor();
    }
  } finally {
    await context.close();
    await server.close();
    rmSync(profile, { recursive: true, force: true });
  }
  return results;
}

// ── desktop ──
function windowPixel(id) {
  const geometry = execFileSync('xdotool', ['getwindowgeometry', id]).toString();
  const [, x, y] = /Position: (\d+),(\d+)/.exec(geometry) ?? [];
  const [, w, h] = /Geometry: (\d+)x(\d+)/.exec(geometry) ?? [];
  const cx = Number(x) + (Number(w) >> 1);
  const cy = Number(y) + (Number(h) >> 1);
  return (
    execFileSync('import', ['-window', 'root', '-crop', `1x1+${cx}+${cy}`, '-depth', '8', 'txt:-'])
      .toString()
      .split('\n')[1] ?? ''
  );
}

async function desktopRuns() {
  const temp = join(work, 'tmp');
  mkdirSync(temp, { recursive: true });
  const host = await startHostSession({
    binary: process.env.OSTREL_HOST ?? 'build/host/ostrel',
    env: { TMPDIR: temp, XDG_DATA_HOME: join(work, 'data'), XDG_CACHE_HOME: join(work, 'cache') },
  });
  const results = {};
  try {
    for (const project of projects) {
      const folder = join(temp, project.name);
      cpSync(project.folder, folder, { recursive: true });
      await host.navigate('ostrel://app/index.html');
      await host.run(`localStorage.setItem('desktopLastProject', args[0]);`, folder);
      await host.navigate('ostrel://app/index.html');
      await host.run(`while (!document.querySelector('[aria-label="Play in editor"]')) await new Promise(r => setTimeout(r, 20));`);
      const title = JSON.parse(readFileSync(join(folder, 'project.json'), 'utf8')).name || 'Game';
      const runs = [];
      for (let run = 0; run < RUNS; run++) {
        await host.run(`document.querySelector('[aria-label="Play in editor"]').click();`);
        const marks = await host.run(`while (!performance.getEntriesByName('preview:shown').length) {
            if (document.querySelector('[role="dialog"] h2')) throw new Error(document.querySelector('[role="dialog"]').textContent);
            await new Promise(r => setTimeout(r, 10));
          } ${marksScript}`);
        // The first frame: the window's middle leaves the blank web view's white.
        let painted = null;
        for (const end = Date.now() + 20_000; Date.now() < end && painted === null;) {
          const ids = spawnSync('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`])
            .stdout.toString()
            .trim()
            .split('\n')
            .filter(Boolean);
          const pixel = ids.length ? windowPixel(ids.at(-1)) : '';
          if (pixel && !/#(FFFFFF|F6F5F4)/i.test(pixel)) painted = Date.now();
          else await new Promise((done) => setTimeout(done, 20));
        }
        runs.push([...marks, ['painted', painted]]);
      }
      results[project.label] = runs;
      await host.run(`document.querySelector('[aria-label="Main menu"]').click();`);
    }
  } finally {
    await host.close();
  }
  return results;
}

function report(where, results) {
  const totals = [];
  for (const [label, runs] of Object.entries(results)) {
    const total = median(runs.map((run) => run.at(-1)[1] - run[0][1]));
    totals.push(total);
    // The median of each step, named by the marks around it.
    const steps = runs[0].slice(1).map(([name], i) => {
      const from = runs[0][i][0];
      return `${from}->${name} ${median(runs.map((run) => run[i + 1][1] - run[i][1])).toFixed(0)}`;
    });
    console.log(
      `${where}, ${label}: click -> first frame ${total.toFixed(0)} ms (${steps.join(', ')}); ` +
        `runs ${runs.map((run) => (run.at(-1)[1] - run[0][1]).toFixed(0)).join(', ')}`,
    );
  }
  return totals;
}

try {
  const browser = report('browser', await browserRuns());
  const desktop = report('desktop', await desktopRuns());
  const worst = Math.max(...browser, ...desktop);
  console.log(
    `Play -> first frame: browser ${browser.map((t) => t.toFixed(0)).join('/')} ms, desktop ${desktop.map((t) => t.toFixed(0)).join('/')} ms ` +
      `(blank/largest); ratio ${(worst / BUDGET_MS).toFixed(2)} vs ${BUDGET_MS} ms budget`,
  );
} finally {
  rmSync(work, { recursive: true, force: true });
}
