export function fileFor(root: string, urlPath: string): string | null;
export function serveFolder(folder: string): Promise<{ url: string; close(): Promise<void> }>;
