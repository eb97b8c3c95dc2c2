import type { BuildTargetId } from '../buildTypes';

export interface StandaloneShell {
  step: string;
  /** Where the editor would carry the player program. */
  binaryPath: string;
  missingMessage: string;
}

const shell = (platform: string, binaryPath: string): StandaloneShell => ({
  step: `── Packaging standalone ${platform} shell ──`,
  binaryPath,
  missingMessage: `Standalone ${platform} shell binary not found at ${binaryPath} - build it first (see game-shell/README.md)`,
});

/**
 * The player program packaged beside a standalone game. The editor carries none yet, so a
 * standalone build ends with the missing-binary error after the game itself was assembled.
 */
export const standaloneShells: Partial<Record<BuildTargetId, StandaloneShell>> = {
  'standalone-mac': shell('Mac', '/runtime-shells/mac/OstrelPlayer'),
  'standalone-windows': shell('Windows', '/runtime-shells/windows/OstrelPlayer.exe'),
};
