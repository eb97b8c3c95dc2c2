/** WebKitGTK's WebDriver service from Debian's webkit2gtk-driver. */
export const webDriverBinary: string;

/** A free loopback port, chosen by the system. */
export function freePort(): Promise<number>;

/** A WebDriver session driving the real host window. */
export interface HostSession {
  /** The WebDriver service's process; the host runs as its child. */
  readonly driverPid: number;
  /** Loads a URL in the main window and waits for it. */
  navigate(url: string): Promise<void>;
  /** Runs a function body in the page with `args`; a returned promise is awaited. */
  run<T = unknown>(body: string, ...args: unknown[]): Promise<T>;
  /** A PNG of the web view. */
  screenshot(): Promise<Buffer>;
  /** Everything the driver and the host printed. */
  output(): string;
  close(): Promise<void>;
}

export function startHostSession(options: { binary: string; env?: NodeJS.ProcessEnv }): Promise<HostSession>;
