import { spawnSync } from 'node:child_process';
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { upgradedSplashList } from '../../editor/src/project/settings/splash';

/**
 * Builds a project template as a user's project is once the editor has opened it (the splash list
 * is made from the older switch then): copied into `workDir`, built for production by the command
 * line into `gameDir`. Returns the command's output and exit status.
 */
export function buildTemplateGame(template: string, workDir: string, gameDir: string): { log: string; status: number | null } {
  const project = join(workDir, template.split('/').pop()!);
  cpSync(template, project, { recursive: true });
  const settings = JSON.parse(readFileSync(join(project, 'project.json'), 'utf8'));
  const splash = upgradedSplashList((key, fallback) => settings[key] ?? fallback, (key) => key in settings);
  writeFileSync(join(project, 'project.json'), JSON.stringify({ ...settings, 'build.splashScreens': splash }, null, 2));
  rmSync(gameDir, { recursive: true, force: true });
  const run = spawnSync('node', ['scripts/ostrel.mjs', 'build', project, '--out-dir', gameDir], { encoding: 'utf8' });
  return { log: run.stdout + run.stderr, status: run.status };
}
