import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';

/** The desktop host binary built by `make host`. */
export const hostBinary = process.env.OSTREL_HOST ?? 'build/host/ostrel';

export function requireDisplay(): void {
  if (!process.env.DISPLAY) throw new Error('desktop tests run under xvfb-run (no DISPLAY set)');
  if (!existsSync(hostBinary)) throw new Error(`${hostBinary} is missing: run make host first`);
}

export interface RunningHost {
  process: ChildProcess;
  output(): string;
  stop(): Promise<number | null>;
}

/** Starts the host and collects everything it prints. */
export function startHost(args: string[] = []): RunningHost {
  const child = spawn(hostBinary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  child.stderr.on('data', (chunk) => (output += chunk));
  const exited = new Promise<number | null>((resolve) => child.once('exit', resolve));
  return {
    process: child,
    output: () => output,
    async stop() {
      if (child.exitCode === null) child.kill('SIGTERM');
      return exited;
    },
  };
}
