// A small WebDriver client for the host window, shared by the desktop tests and the benchmarks
// (plain JavaScript so a benchmark can run it with node alone; types in webdriver.d.mts).
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { resolve } from 'node:path';

/** WebKitGTK's WebDriver service from Debian's webkit2gtk-driver. */
export const webDriverBinary = process.env.OSTREL_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';

/** A free loopback port, chosen by the system. */
export async function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

/**
 * Starts WebKitWebDriver and a session whose browser is the host `binary` with --automation.
 * `env` is passed to the driver and from it to the host (XDG folders, for one).
 */
export async function startHostSession({ binary, env = {} }) {
  const port = await freePort();
  let output = '';
  const driver = spawn(webDriverBinary, [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, ...env },
  });
  driver.stdout?.on('data', (chunk) => (output += chunk));
  driver.stderr?.on('data', (chunk) => (output += chunk));
  const exited = new Promise((done) => driver.once('exit', () => done()));
  const base = `http://127.0.0.1:${port}`;

  async function wire(method, path, body) {
    const response = await fetch(base + path, {
      method,
      headers: body === undefined ? undefined : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok) {
      const error = reply.value;
      throw new Error(`WebDriver ${method} ${path}: ${error.error ?? response.status}: ${error.message ?? ''}`);
    }
    return reply.value;
  }

  try {
    // The service needs a moment before it listens.
    for (let attempt = 0; ; attempt++) {
      try {
        await wire('GET', '/status');
        break;
      } catch (error) {
        if (attempt > 100 || driver.exitCode !== null) throw new Error(`WebKitWebDriver did not start: ${output}`, { cause: error });
        await new Promise((done) => setTimeout(done, 100));
      }
    }
    const created = await wire('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: resolve(binary), args: ['--automation'] },
        },
      },
    });
    const session = `/session/${created.sessionId}`;

    return {
      driverPid: driver.pid,
      async navigate(url) {
        await wire('POST', `${session}/url`, { url });
      },
      async run(body, ...args) {
        const script = `const done = arguments[arguments.length - 1];
          Promise.resolve().then(() => (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1)))
            .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.message || error) }));`;
        const result = await wire('POST', `${session}/execute/async`, { script, args });
        if (!result.ok) throw new Error(result.error);
        return result.value;
      },
      async screenshot() {
        return Buffer.from(await wire('GET', `${session}/screenshot`), 'base64');
      },
      output: () => output,
      async close() {
        await wire('DELETE', session).catch(() => undefined);
        driver.kill('SIGTERM');
        await exited;
      },
    };
  } catch (error) {
    driver.kill('SIGTERM');
    await exited;
    throw error;
  }
}
