import type { BuildTargetId } from '../buildTypes';

export interface StandaloneShell {
  step: string;
  missingMessage: string;
}

// The message names no folder: the user has none to look in, and nothing they can build.
const shell = (platform: string): StandaloneShell => ({
  step: `── Packaging standalone ${platform} shell ──`,
  missingMessage: `Standalone ${platform} shell binary not found - this edition does not carry the ${platform} player, so it cannot package ${platform} apps`,
});

/**
 * The player program packaged beside a standalone game. The editor carries none yet, so a
 * standalone build (the command line still offers one) ends with the missing-binary error after
 * the game itself was assembled; the build window does not offer these targets.
 */
export const standaloneShells: Partial<Record<BuildTargetId, StandaloneShell>> = {
  'standalone-mac': shell('Mac'),
  'standalone-windows': shell('Windows'),
};
