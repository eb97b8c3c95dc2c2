#!/usr/bin/env node
// The command line: `ostrel build <project-folder> …` (see `ostrel --help`). It runs the editor's
// own build pipeline, bundled for Node on first use (scripts/cli/bundle.mjs).
import { fileURLToPath } from 'node:url';
import { bundleDigest, loadCli } from './cli/bundle.mjs';

const repoRoot = fileURLToPath(new URL('..', import.meta.url)).replace(/\/$/, '');
const { main } = await loadCli(repoRoot);
process.exitCode = await main(process.argv.slice(2), {
  repoRoot,
  stdout: { write: (text) => process.stdout.write(text), isTTY: Boolean(process.stdout.isTTY) },
  stderr: { write: (text) => process.stderr.write(text) },
  // Compiled scenes are kept for exactly this bundle of the build code.
  cache: { version: bundleDigest(repoRoot) },
});
