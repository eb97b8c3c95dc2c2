// The static checks (`make lint`, `make test`) and the matching fixes (`make format`): types, then the style checks
// with their settings in the repository (.prettierrc.json and .prettierignore, .clang-format, eslint.config.js).
//
//   node scripts/checks.mjs check   # each check prints one line at the end; exits 1 when any fails
//   node scripts/checks.mjs fix     # rewrites files in place
import { spawnSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';

/** The host's C++ sources, tracked or new (ignored files left out). */
function cppFiles() {
  const listed = spawnSync('git', ['ls-files', '--cached', '--others', '--exclude-standard', '*.cpp', '*.hpp', '*.h'], {
    encoding: 'utf8',
  });
  if (listed.status !== 0) throw new Error(`git ls-files failed: ${listed.stderr}`);
  return listed.stdout.split('\n').filter(Boolean);
}

const eslint = ['npx', 'eslint', '--max-warnings', '0', '--cache', '--cache-location', 'build/eslint-cache/'];

/** A command over the C++ sources; none when there are none (clang-format would read standard input). */
const overCpp = (command) => () => {
  const files = cppFiles();
  return files.length ? [...command, ...files] : null;
};

/** Each check's command line, and the one that fixes what it finds; null when there is nothing to run. */
export const staticChecks = [
  { name: 'typecheck', check: () => ['npx', 'vue-tsc', '--noEmit', '-p', 'editor/tsconfig.json'], fix: () => null },
  {
    name: 'prettier',
    check: () => ['npx', 'prettier', '--check', '--log-level', 'warn', '.'],
    fix: () => ['npx', 'prettier', '--write', '--log-level', 'warn', '.'],
    // Prettier does not always settle in one pass (an inline element glued to the next one in a template).
    fixPasses: 2,
  },
  { name: 'clang-format', check: overCpp(['clang-format', '--dry-run', '-Werror']), fix: overCpp(['clang-format', '-i']) },
  { name: 'eslint', check: () => [...eslint, '.'], fix: () => [...eslint, '--fix', '.'] },
];

/** A command line as the log shows it: long file lists are summed up. */
export function shown(commandLine) {
  const [command, ...args] = commandLine;
  const files = args.filter((arg) => /\.(cpp|hpp|h)$/.test(arg)).length;
  return [command, ...args.filter((arg) => !/\.(cpp|hpp|h)$/.test(arg)), ...(files ? [`<${files} files>`] : [])].join(' ');
}

/** Runs one command with its output passed through; the exit status and the time it took. */
export function runStep(commandLine) {
  if (!commandLine) return { status: 0, seconds: 0 };
  const [command, ...args] = commandLine;
  const started = Date.now();
  const result = spawnSync(command, args, { stdio: 'inherit' });
  if (result.error) console.error(`${command}: ${result.error.message}`);
  return { status: result.status ?? 1, seconds: (Date.now() - started) / 1000 };
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const mode = process.argv[2];
  if (mode !== 'check' && mode !== 'fix') {
    console.error('usage: node scripts/checks.mjs check|fix');
    process.exit(2);
  }
  // Fixes run ESLint first: its fixes may leave layout that Prettier then settles.
  const steps = mode === 'fix' ? [...staticChecks].reverse() : staticChecks;
  let ok = true;
  const lines = [];
  for (const step of steps) {
    const commandLine = step[mode]();
    if (!commandLine) continue;
    let status = 0;
    let seconds = 0;
    for (let pass = 0; pass < (mode === 'fix' ? (step.fixPasses ?? 1) : 1); pass++) {
      console.log(`$ ${shown(commandLine)}`);
      const run = runStep(commandLine);
      status ||= run.status;
      seconds += run.seconds;
    }
    ok &&= status === 0;
    lines.push(`  ${step.name}: ${status === 0 ? 'passed' : 'failed'} (${seconds.toFixed(1)} s)`);
  }
  console.log(lines.join('\n'));
  process.exit(ok ? 0 : 1);
}
