export const runtimeFiles: string[];
export function buildFixtureGame(outDir?: string): string;
