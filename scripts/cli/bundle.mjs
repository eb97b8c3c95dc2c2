// The command line runs the editor's build pipeline, which is TypeScript with Vite's "?raw"
// imports. Node cannot load that as it stands, so the command bundles its entry with Vite once
// into build/cli/ and reuses the bundle until one of the files it was made from changes. Files are
// compared by content, not time, so a checkout or a copy that keeps old times cannot fool it.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const entry = 'scripts/cli/main.ts';
const outDir = 'build/cli';
const bundleName = 'ostrel.mjs';
const inputsName = 'inputs.json';

/** The bundle's path below `repoRoot`. */
export const bundlePath = (repoRoot) => join(repoRoot, outDir, bundleName);

const digest = (file) => createHash('sha256').update(readFileSync(file)).digest('hex');
const thisScript = 'scripts/cli/bundle.mjs';

/** A digest of the bundle as it is: it identifies the build code a run uses. */
export const bundleDigest = (repoRoot) => digest(bundlePath(repoRoot));

/** True when the bundle exists and every file it was made from (and this script) is unchanged. */
export function isBundleFresh(repoRoot) {
  try {
    if (!existsSync(bundlePath(repoRoot))) return false;
    const inputs = JSON.parse(readFileSync(join(repoRoot, outDir, inputsName), 'utf8'));
    return Object.keys(inputs).length > 0 && Object.entries(inputs).every(([file, hash]) => digest(join(repoRoot, file)) === hash);
  } catch {
    return false;
  }
}

/** Bundles the command line into build/cli/. Safe to run from two processes at once. */
export async function bundleCli(repoRoot) {
  const { build } = await import('vite');
  const version = readFileSync(join(repoRoot, 'VERSION'), 'utf8').trim();
  const scratch = `${bundleName}.${process.pid}.tmp`;
  const result = await build({
    configFile: false,
    root: repoRoot,
    logLevel: 'warn',
    publicDir: false,
    // The same constants the editor build defines.
    // Bundled rather than loaded as a package at every start: a rebuild with its scenes kept
    // never parses, and resolving and loading acorn cost it more than reading it with the rest.
    ssr: { noExternal: ['acorn'] },
    define: {
      __OSTREL_VERSION__: JSON.stringify(version),
      __OSTREL_BUILD_DATE__: JSON.stringify(new Date().toISOString().slice(0, 10)),
    },
    build: {
      ssr: entry,
      outDir,
      emptyOutDir: false,
      target: 'node20',
      minify: false,
      reportCompressedSize: false,
      rolldownOptions: { output: { entryFileNames: scratch, format: 'es', codeSplitting: false } },
    },
  });
  const outputs = (Array.isArray(result) ? result : [result]).flatMap((bundle) => bundle.output);
  const inputs = { [thisScript]: digest(join(repoRoot, thisScript)) };
  for (const chunk of outputs) {
    for (const id of chunk.moduleIds ?? []) {
      const file = id.split('?')[0];
      if (!file.startsWith('\0') && existsSync(file)) inputs[relative(repoRoot, file)] = digest(file);
    }
  }
  const dir = join(repoRoot, outDir);
  mkdirSync(dir, { recursive: true });
  const inputsScratch = join(dir, `${inputsName}.${process.pid}.tmp`);
  writeFileSync(inputsScratch, JSON.stringify(inputs, null, 2));
  // Renames replace whole files, so a concurrent run never sees half a bundle.
  renameSync(join(dir, scratch), bundlePath(repoRoot));
  renameSync(inputsScratch, join(dir, inputsName));
}

/** The bundle, rebuilt first when it is missing or stale. */
export async function loadCli(repoRoot) {
  if (!isBundleFresh(repoRoot)) await bundleCli(repoRoot);
  return import(pathToFileURL(bundlePath(repoRoot)).href);
}

// `node scripts/cli/bundle.mjs` rebuilds the bundle unconditionally (make uses it).
if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const repoRoot = fileURLToPath(new URL('../..', import.meta.url)).replace(/\/$/, '');
  rmSync(bundlePath(repoRoot), { force: true });
  await bundleCli(repoRoot);
}
