import { realpath, stat } from 'node:fs/promises';
import { basename, join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { buildTargets, type BuildRequest, type BuildSource, type BuildTargetId } from '../../editor/src/build/buildTypes';
import { buildProject } from '../../editor/src/build/pipeline/buildProject';
import { componentProblem } from '../../editor/src/project/paths';
import { openCompileCache, userCacheFolder } from './compileCache';
import { asOpened, folderSource } from './folderSource';
import { createLogPrinter, type Terminal } from './logPrinter';
import { archiveCommandNames, archiveUsage, runArchiveCommand } from './archiveCommands';
import { createNodeTools } from './nodeTools';
import { builtPlayerBinary } from './playerResources';
import { splashFolderResources } from './splashResources';
import { checkOutputFolder, checkOutsideProject, OutputError, unpackArchive, writeArchive } from './writeOutput';

export const usage = `Usage: ostrel build <project-folder> [options]

Builds the game of a project folder with the editor's build pipeline.

Options:
  --target <id>      ${buildTargets.map((target) => target.id).join(', ')} (default html-basic);
                     standalone-linux packages the player built by \`make host\`;
                     standalone-mac and standalone-windows assemble the game, then fail with
                     "binary not found": their player programs cannot be built here
  --out <file>       write the zip archive here (default "<project name>_build.zip")
  --out-dir <folder> unpack the game into this folder instead: it must be new, empty, or
                     hold an earlier build and nothing else, which is then replaced
  --dev              development build (no minification), whatever the project's settings say
  --preview          preview build, as the editor's Play runs it: development mode, media stored
                     in the archive without compression
  --no-cache         compile every scene afresh, and keep nothing for the next build
  -h, --help         show this text
`;

export interface CommandOptions {
  projectFolder: string;
  targetId: BuildTargetId;
  out?: string;
  outDir?: string;
  dev: boolean;
  preview: boolean;
  cache: boolean;
}

/** A command line the command cannot run; the message goes to the user with the usage text. */
export class UsageError extends Error {
  override name = 'UsageError';
}

/** Parses the arguments after "ostrel"; null means the user asked for help. */
export function parseCommand(argv: string[]): CommandOptions | null {
  let parsed;
  try {
    parsed = parseArgs({
      args: argv,
      allowPositionals: true,
      options: {
        target: { type: 'string' },
        out: { type: 'string' },
        'out-dir': { type: 'string' },
        dev: { type: 'boolean' },
        preview: { type: 'boolean' },
        'no-cache': { type: 'boolean' },
        help: { type: 'boolean', short: 'h' },
      },
    });
  } catch (error) {
    throw new UsageError((error as Error).message);
  }
  const { values, positionals } = parsed;
  if (values.help) return null;
  const [command, projectFolder, ...extra] = positionals;
  if (command !== 'build') throw new UsageError(command ? `Unknown command "${command}".` : 'No command given.');
  if (!projectFolder) throw new UsageError('No project folder given.');
  if (extra.length) throw new UsageError(`Unexpected argument "${extra[0]}".`);
  const targetId = values.target ?? 'html-basic';
  if (!buildTargets.some((target) => target.id === targetId)) throw new UsageError(`Unknown target "${targetId}".`);
  if (values.out !== undefined && values['out-dir'] !== undefined) throw new UsageError('Give --out or --out-dir, not both.');
  for (const [option, value] of [
    ['--out', values.out],
    ['--out-dir', values['out-dir']],
  ] as const) {
    if (value === '') throw new UsageError(`${option} needs a path.`);
  }
  return {
    projectFolder,
    targetId: targetId as BuildTargetId,
    out: values.out,
    outDir: values['out-dir'],
    dev: values.dev ?? false,
    preview: values.preview ?? false,
    cache: !values['no-cache'],
  };
}

/** The project's display name: "name" of its settings, else the folder's name. */
async function projectNameOf(source: BuildSource, folder: string): Promise<string> {
  try {
    const name = JSON.parse((await source.readText(['project.json'])) ?? '{}')?.name;
    if (typeof name === 'string' && name.trim()) return name;
  } catch {
    // the build reports a broken file itself
  }
  return basename(resolve(folder));
}

/** The editor saves a build as "<project name>_build.zip"; a name that is no file name gives "project". */
export const defaultArchiveName = (projectName: string) => `${componentProblem(projectName) === null ? projectName : 'project'}_build.zip`;

export interface CommandContext {
  /** The repository root, where the built-in splash packs live. */
  repoRoot: string;
  /** Where `make host` built the player programs; "<repoRoot>/build/host" when absent. */
  hostBuild?: string;
  stdout: Terminal;
  stderr: Pick<Terminal, 'write'>;
  /**
   * Keeps compiled scenes between builds for the build code `version` (a digest of it), in
   * `folder` or else the user's cache folder. Without it nothing is kept.
   */
  cache?: { version: string; folder?: string };
}

/** Runs the command line; returns the process's exit code (0 built, 1 failed, 2 bad usage). */
export async function main(argv: string[], context: CommandContext): Promise<number> {
  if (archiveCommandNames.has(argv.find((arg) => !arg.startsWith('-')) ?? ''))
    return runArchiveCommand(argv, context.stdout, context.stderr);
  const fail = (message: string, code = 1) => {
    context.stderr.write(`ostrel: ${message}\n`);
    return code;
  };
  let options: CommandOptions | null;
  try {
    options = parseCommand(argv);
  } catch (error) {
    if (!(error instanceof UsageError)) throw error;
    context.stderr.write(usage);
    return fail(error.message, 2);
  }
  if (!options) {
    context.stdout.write(usage + archiveUsage);
    return 0;
  }

  const folder = options.projectFolder;
  if (
    !(await stat(folder).then(
      (info) => info.isDirectory(),
      () => false,
    ))
  ) {
    return fail(`"${folder}" is not a project folder.`);
  }
  // The source refuses these as well, but the build would then call them "not found".
  for (const name of ['project.json', 'file-metas.json']) {
    const file = join(folder, name);
    const info = await stat(file).catch(() => null);
    if (info && !info.isFile()) return fail(`"${file}" is not a regular file.`);
  }
  const printer = createLogPrinter(context.stdout);
  const refused = (path: string, reason: string) =>
    printer.log({ level: 'warn', message: `Refused to read ${path}: ${reason}`, time: Date.now() });
  const source = asOpened(await folderSource(folder, refused), options.dev ? { 'build.buildType': 'dev' } : {});
  const projectName = await projectNameOf(source, folder);
  const output = options.outDir ?? options.out ?? defaultArchiveName(projectName);
  try {
    await checkOutsideProject(output, folder);
    // Refuse an unusable folder before spending time on the build.
    if (options.outDir !== undefined) await checkOutputFolder(options.outDir);
  } catch (error) {
    if (error instanceof OutputError) return fail(error.message);
    throw error;
  }

  const request: BuildRequest = {
    targetId: options.targetId,
    source,
    resources: {
      ...splashFolderResources(join(context.repoRoot, 'templates', 'splash')),
      shellBinary: builtPlayerBinary(context.hostBuild ?? join(context.repoRoot, 'build', 'host')),
    },
    projectName,
    previewMode: options.preview || undefined,
    onLog: printer.log,
    onProgress: printer.progress,
  };
  const cache =
    options.cache && context.cache
      ? openCompileCache(context.cache.folder ?? userCacheFolder(), await realpath(folder), context.cache.version)
      : undefined;
  const outDir = options.outDir;
  try {
    if (outDir !== undefined) {
      const result = await buildProject(request, createNodeTools(undefined, cache));
      printer.finish();
      if (!result.ok) return fail(result.error);
      const count = await unpackArchive(new Uint8Array(await result.blob.arrayBuffer()), outDir);
      context.stdout.write(`Unpacked ${count} files into ${outDir}\n`);
    } else {
      // The archive goes straight to a file beside the output, which it replaces once built.
      const result = await writeArchive(output, (scratch) => buildProject(request, createNodeTools(scratch, cache)));
      printer.finish();
      if (!result.ok) return fail(result.error);
      context.stdout.write(`Wrote ${output}\n`);
    }
  } catch (error) {
    printer.finish();
    return fail(error instanceof OutputError ? error.message : `Could not write "${output}": ${(error as Error).message}`);
  }
  try {
    cache?.save();
  } catch (error) {
    // The game is built; only the next build loses time.
    context.stderr.write(`ostrel: could not keep the compiled scenes: ${(error as Error).message}\n`);
  }
  return 0;
}
