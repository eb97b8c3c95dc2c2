// Reads a 100 MB file through the desktop bridge (the page's invoke('read_file')) in the real
// host window, and compares its speed with `cat` reading the same file from the page cache.
// Runs itself under xvfb-run when there is no display. For context it also times the web view
// fetching the same bytes from a plain loopback HTTP server: the ceiling of WebKit's loader.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { randomBytes } from 'node:crypto';
import { startHostSession } from '../e2e/support/webdriver.mjs';

if (!process.env.DISPLAY) {
  const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x800x24', process.execPath, ...process.argv.slice(1)], {
    stdio: 'inherit',
  });
  process.exit(run.status ?? 1);
}

const size = 100 * 1000 * 1000;
const rounds = 5;
const work = mkdtempSync(join(tmpdir(), 'ostrel-bench-'));
const file = join(work, 'big.bin');
writeFileSync(file, randomBytes(size));

function catSeconds() {
  const start = process.hrtime.bigint();
  const run = spawnSync('sh', ['-c', 'cat "$1" > /dev/null', 'sh', file]);
  if (run.status !== 0) throw new Error(`cat failed: ${run.stderr}`);
  return Number(process.hrtime.bigint() - start) / 1e9;
}

const contents = readFileSync(file);
const plain = createServer((request, response) => {
  response.setHeader('access-control-allow-origin', '*');
  response.setHeader('content-length', contents.length);
  response.end(contents);
});
await new Promise((done) => plain.listen(0, '127.0.0.1', done));
const plainUrl = `http://127.0.0.1:${plain.address().port}/`;

const host = await startHostSession({
  binary: process.env.OSTREL_HOST ?? 'build/host/ostrel',
  env: { XDG_DATA_HOME: join(work, 'data'), XDG_CACHE_HOME: join(work, 'cache') },
});
try {
  await host.navigate('ostrel://app/index.html');
  const bridge = [];
  const cat = [];
  const loader = [];
  for (let round = 0; round < rounds; round++) {
    cat.push(catSeconds());
    const { seconds, bytes } = await host.run(
      `const start = performance.now();
       const buffer = await window.__OSTREL_BRIDGE__.invoke('read_file', { path: args[0] });
       return { seconds: (performance.now() - start) / 1000, bytes: buffer.byteLength };`,
      file,
    );
    if (bytes !== size) throw new Error(`read ${bytes} bytes, expected ${size}`);
    bridge.push(seconds);
    loader.push(
      await host.run(
        `const start = performance.now();
         await (await fetch(args[0], { cache: 'no-store' })).arrayBuffer();
         return (performance.now() - start) / 1000;`,
        plainUrl,
      ),
    );
  }
  // Best of the rounds for both: the least disturbed by other work on the machine.
  const best = (list) => Math.min(...list);
  const mbps = (seconds) => size / 1e6 / seconds;
  console.log(`cat:    ${cat.map((s) => s.toFixed(3)).join(' ')} s`);
  console.log(`bridge: ${bridge.map((s) => s.toFixed(3)).join(' ')} s`);
  console.log(
    `web view fetch from a plain loopback server: ${loader.map((s) => s.toFixed(3)).join(' ')} s (${mbps(best(loader)).toFixed(0)} MB/s)`,
  );
  console.log(
    `bridge read of 100 MB: ${mbps(best(bridge)).toFixed(0)} MB/s (cat ${mbps(best(cat)).toFixed(0)} MB/s); ratio ${(best(cat) / best(bridge)).toFixed(2)} vs cat`,
  );
} finally {
  await host.close();
  plain.close();
  rmSync(work, { recursive: true, force: true, maxRetries: 5 });
}
