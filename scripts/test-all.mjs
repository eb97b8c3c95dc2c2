// Runs every test tier and ends with one line "N passed, N failed" that adds them up.
// A tier that fails, or that dies before reporting, makes the whole run fail.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { runStep, shown, staticChecks } from './checks.mjs';

const resultsDir = 'build/test-results';
mkdirSync(resultsDir, { recursive: true });

function run(command, args) {
  console.log(`\n$ ${command} ${args.join(' ')}`);
  const result = spawnSync(command, args, { stdio: ['ignore', 'pipe', 'inherit'], encoding: 'utf8' });
  process.stdout.write(result.stdout ?? '');
  return { status: result.status ?? 1, stdout: result.stdout ?? '' };
}

function ctestTier() {
  const { status, stdout } = run('ctest', ['--test-dir', 'build/host', '--output-on-failure']);
  const match = /(\d+)% tests passed, (\d+) tests failed out of (\d+)/.exec(stdout);
  if (!match) return { passed: 0, failed: 1, status: status || 1 };
  const failed = Number(match[2]);
  return { passed: Number(match[3]) - failed, failed, status };
}

function vitestTier(project, wrapper = []) {
  const output = `${resultsDir}/${project}.json`;
  rmSync(output, { force: true });
  const vitest = ['npx', 'vitest', 'run', '--project', project, '--reporter=default', '--reporter=json', `--outputFile.json=${output}`];
  const { status } = wrapper.length ? run(wrapper[0], [...wrapper.slice(1), ...vitest]) : run(vitest[0], vitest.slice(1));
  if (!existsSync(output)) return { passed: 0, failed: 1, status: status || 1 };
  const report = JSON.parse(readFileSync(output, 'utf8'));
  // A suite that fails to load reports no tests but still counts as a failure.
  const brokenFiles = report.testResults.filter((file) => file.status === 'failed' && file.assertionResults.length === 0).length;
  return { passed: report.numPassedTests, failed: report.numFailedTests + brokenFiles, status };
}

const xvfb = ['xvfb-run', '-a', '-s', '-screen 0 1280x800x24'];
const tiers = [
  ['host (ctest)', ctestTier],
  ['editor and runtime (vitest)', () => vitestTier('unit')],
  ['browser (playwright + chromium)', () => vitestTier('browser')],
  ['desktop (host under xvfb)', () => vitestTier('desktop', xvfb)],
];

let passed = 0;
let failed = 0;
const summary = [];

// Type errors and style findings fail the run like a failing test, but they are not tests and are not counted.
let ok = true;
for (const check of staticChecks) {
  const commandLine = check.check();
  if (!commandLine) continue;
  console.log(`\n$ ${shown(commandLine)}`);
  const { status, seconds } = runStep(commandLine);
  if (status !== 0) ok = false;
  summary.push(`  ${check.name}: ${status === 0 ? 'passed' : 'failed'} (${seconds.toFixed(1)} s)`);
}
for (const [name, runTier] of tiers) {
  const tier = runTier();
  // A runner that exits non-zero without naming a failed test still failed something.
  const tierFailed = tier.failed || (tier.status !== 0 ? 1 : 0);
  passed += tier.passed;
  failed += tierFailed;
  if (tierFailed > 0) ok = false;
  summary.push(`  ${name}: ${tier.passed} passed, ${tierFailed} failed${tier.status !== 0 ? ` (exit ${tier.status})` : ''}`);
}
console.log(`\n${summary.join('\n')}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(ok ? 0 : 1);
