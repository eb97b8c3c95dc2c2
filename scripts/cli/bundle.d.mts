export function bundlePath(repoRoot: string): string;
export function bundleDigest(repoRoot: string): string;
export function isBundleFresh(repoRoot: string): boolean;
export function bundleCli(repoRoot: string): Promise<void>;
export function loadCli(repoRoot: string): Promise<typeof import('./main')>;
