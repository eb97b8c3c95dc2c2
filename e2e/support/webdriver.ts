import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';
import { resolve } from 'node:path';
import { hostBinary } from './host';

/** WebKitGTK's WebDriver service from Debian's webkit2gtk-driver. */
export const webDriverBinary = process.env.OSTREL_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';

/** A free loopback port, chosen by the system. */
export async function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => done(port));
    });
  });
}

interface WireReply {
  value: unknown;
}

/** A WebDriver session driving the real host window. */
export interface HostSession {
  /** Loads a URL in the main window and waits for it. */
  navigate(url: string): Promise<void>;
  /** Runs a function body in the page; a returned promise is awaited. */
  run<T>(body: string, ...args: unknown[]): Promise<T>;
  /** A PNG of the web view. */
  screenshot(): Promise<Buffer>;
  /** Everything the driver and the host printed. */
  output(): string;
  close(): Promise<void>;
}

/**
 * Starts WebKitWebDriver and a session whose browser is our host with --automation.
 * `env` is passed to the driver and from it to the host (XDG folders, for one).
 */
export async function startHostSession(env: NodeJS.ProcessEnv = {}): Promise<HostSession> {
  const port = await freePort();
  let output = '';
  const driver: ChildProcess = spawn(webDriverBinary, [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, ...env },
  });
  driver.stdout?.on('data', (chunk) => (output += chunk));
  driver.stderr?.on('data', (chunk) => (output += chunk));
  const exited = new Promise<void>((done) => driver.once('exit', () => done()));
  const base = `http://127.0.0.1:${port}`;

  async function wire(method: string, path: string, body?: unknown): Promise<unknown> {
    const response = await fetch(base + path, {
      method,
      headers: body === undefined ? undefined : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = (await response.json()) as WireReply;
    if (!response.ok) {
      const error = reply.value as { error?: string; message?: string };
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
    const created = (await wire('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: resolve(hostBinary), args: ['--automation'] },
        },
      },
    })) as { sessionId: string };
    const session = `/session/${created.sessionId}`;

    return {
      async navigate(url) {
        await wire('POST', `${session}/url`, { url });
      },
      async run<T>(body: string, ...args: unknown[]) {
        const script = `const done = arguments[arguments.length - 1];
          Promise.resolve().then(() => (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1)))
            .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.message || error) }));`;
        const result = (await wire('POST', `${session}/execute/async`, { script, args })) as
          | { ok: true; value: T }
          | { ok: false; error: string };
        if (!result.ok) throw new Error(result.error);
        return result.value;
      },
      async screenshot() {
        return Buffer.from((await wire('GET', `${session}/screenshot`)) as string, 'base64');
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
