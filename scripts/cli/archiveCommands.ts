// `ostrel export`, `ostrel pack` and `ostrel import`: project archives and packs made and read by
// the editor's own code (the same zip writer and the same checked archive reader), so CI gets the
// files the editor's menus make and a project imported here is what the hub would import.
import { lstat, mkdir, readdir, readFile, rename, rm, writeFile } from 'node:fs/promises';
import { basename, dirname, join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import {
  archiveFileName,
  packArchive,
  packExtension,
  projectArchive,
  projectArchiveExtension,
  type FolderReader,
} from '../../editor/src/build/archive/folderArchive';
import { isProjectArchive } from '../../editor/src/project/hub/hubModel';
import { KeyedError } from '../../editor/src/project/keyedError';
import { componentProblem, parsePath, PathError } from '../../editor/src/project/paths';
import { openArchive } from '../../editor/src/project/storage/archiveReader';
import english from '../../editor/src/shell/locales/en.json';
import { createNodeTools } from './nodeTools';
import { checkOutsideProject, OutputError, writeArchive } from './writeOutput';

export const archiveUsage = `
Project archives and packs:
       ostrel export <project-folder> [--out <file.${projectArchiveExtension}>]
       ostrel pack <project-folder> <folder> [--out <file.${packExtension}>]
       ostrel import <file.${projectArchiveExtension}> <new-folder>

  export   zips the whole project as the editor's "Export Project" does
           (default "<project name>.${projectArchiveExtension}")
  pack     zips a folder of the project (a path such as assets/forest) as the
           file manager's "Export as Pack" does, with its credits.oxcd if it has
           one (default "<folder name>.${packExtension}")
  import   unpacks a project archive into a new or empty folder, with the checks
           of the editor's import; nothing is left behind when it is refused
`;

/** A keyed failure in the editor's English words, the values filled in. */
export function englishText(error: KeyedError): string {
  let text: unknown = english;
  for (const part of error.text.key.split('.')) text = (text as Record<string, unknown> | undefined)?.[part];
  if (typeof text !== 'string') return error.message;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => String(error.text.values?.[name] ?? whole));
}

interface Output {
  write(text: string): void;
}

class CommandError extends Error {
  override name = 'CommandError';
}

/**
 * A project folder on disk as a tree to zip. Symbolic links and names the editor could not
 * store are left out and reported; the archive holds what the editor itself would see.
 */
export function diskFolderReader(root: string, onSkipped: (path: string, reason: string) => void): FolderReader {
  return {
    async list(folder) {
      const entries = await readdir(join(root, ...folder), { withFileTypes: true });
      const listed: { name: string; kind: 'file' | 'directory' }[] = [];
      for (const entry of entries) {
        const shown = [...folder, entry.name].join('/');
        const problem = componentProblem(entry.name);
        if (problem) onSkipped(shown, problem);
        else if (entry.isSymbolicLink()) onSkipped(shown, 'it is a symbolic link');
        else if (entry.isDirectory()) listed.push({ name: entry.name, kind: 'directory' });
        else if (entry.isFile()) listed.push({ name: entry.name, kind: 'file' });
        else onSkipped(shown, 'it is not a regular file');
      }
      return listed;
    },
    async read(path) {
      return new Uint8Array(await readFile(join(root, ...path)));
    },
  };
}

async function projectName(folder: string): Promise<string> {
  try {
    const name = JSON.parse(await readFile(join(folder, 'project.json'), 'utf8'))?.name;
    if (typeof name === 'string' && name.trim()) return name;
  } catch {
    // a folder without readable settings is named after itself
  }
  return basename(resolve(folder));
}

async function isFolder(path: string): Promise<boolean> {
  return (await lstat(path).catch(() => null))?.isDirectory() ?? false;
}

async function writeBlob(out: string, blob: Blob): Promise<void> {
  await writeArchive(out, async (scratch) => {
    await writeFile(scratch, new Uint8Array(await blob.arrayBuffer()));
    return { ok: true };
  });
}

/** Unpacks a checked project archive into `target`, through a scratch folder renamed at the end. */
async function importProjectArchive(file: string, target: string): Promise<number> {
  const info = await lstat(target).catch(() => null);
  if (info && (!info.isDirectory() || (await readdir(target)).length > 0)) {
    throw new CommandError(`"${target}" exists and is not an empty folder; give a new or empty folder.`);
  }
  const archive = await openArchive(new Uint8Array(await readFile(file)), basename(file)).catch((error: unknown) => {
    if (error instanceof KeyedError) throw error;
    throw new CommandError(`"${file}" is not a readable archive: ${(error as Error).message}`);
  });
  if (!isProjectArchive(archive.files.map((entry) => entry.path))) {
    throw new CommandError(`"${file}" is not a project archive: it needs "project.json" and an "assets" folder.`);
  }
  const absolute = resolve(target);
  const scratch = join(dirname(absolute), `.${basename(absolute)}.import-${process.pid}`);
  await rm(scratch, { recursive: true, force: true });
  try {
    for (const entry of archive.files) {
      const path = join(scratch, ...entry.path);
      await mkdir(dirname(path), { recursive: true });
      await writeFile(path, await archive.read(entry));
    }
    await mkdir(scratch, { recursive: true });
    if (info) await rm(absolute, { recursive: true });
    await rename(scratch, absolute);
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
  return archive.files.length;
}

/** What each command takes, as its usage error names them. */
const argumentNames: Record<string, string[]> = {
  export: ['a project folder'],
  pack: ['a project folder', 'the folder to pack'],
  import: ['an archive', 'a new folder'],
};

/** Runs `export`, `pack` or `import`; returns the exit code (0 done, 1 failed, 2 bad usage). */
export const archiveCommandNames: ReadonlySet<string> = new Set(Object.keys(argumentNames));

export async function runArchiveCommand(argv: string[], stdout: Output, stderr: Output): Promise<number> {
  const fail = (message: string, code = 1) => {
    stderr.write(`ostrel: ${message}\n`);
    return code;
  };
  let parsed;
  try {
    parsed = parseArgs({ args: argv, allowPositionals: true, options: { out: { type: 'string' }, help: { type: 'boolean', short: 'h' } } });
  } catch (error) {
    stderr.write(archiveUsage);
    return fail((error as Error).message, 2);
  }
  const { values, positionals } = parsed;
  if (values.help) {
    stdout.write(archiveUsage);
    return 0;
  }
  const [command = '', ...args] = positionals;
  const needed = argumentNames[command];
  if (!needed) return fail(`Unknown command "${command}".`, 2);
  if (args.length !== needed.length) {
    stderr.write(archiveUsage);
    return fail(
      args.length > needed.length ? `Unexpected argument "${args[needed.length]}".` : `"${command}" needs ${needed.join(' and ')}.`,
      2,
    );
  }
  const [first, second] = args as [string, string | undefined];
  if (values.out === '') return fail('--out needs a path.', 2);

  try {
    if (command === 'import') {
      if (values.out !== undefined) return fail('"import" takes no --out: give the new folder after the archive.', 2);
      const count = await importProjectArchive(first, second!);
      stdout.write(`Imported ${count} files into ${second}\n`);
      return 0;
    }
    if (!(await isFolder(first))) return fail(`"${first}" is not a project folder.`);
    const skipped = (path: string, reason: string) => stderr.write(`ostrel: left out ${path}: ${reason}\n`);
    const reader = diskFolderReader(first, skipped);
    let blob: Blob;
    let out: string;
    if (command === 'export') {
      out = values.out ?? archiveFileName(await projectName(first), projectArchiveExtension);
      await checkOutsideProject(out, first);
      blob = await projectArchive(reader, createNodeTools());
    } else {
      let folder: string[];
      try {
        folder = parsePath(second!.replace(/\/+$/, ''));
      } catch (error) {
        if (error instanceof PathError) return fail(error.message);
        throw error;
      }
      if (folder.length === 0 || !(await isFolder(join(first, ...folder)))) return fail(`"${second}" is not a folder of the project.`);
      out = values.out ?? archiveFileName(folder[folder.length - 1]!, packExtension);
      await checkOutsideProject(out, join(first, ...folder));
      blob = await packArchive(reader, folder, createNodeTools());
    }
    await writeBlob(out, blob);
    stdout.write(`Wrote ${out}\n`);
    return 0;
  } catch (error) {
    if (error instanceof OutputError || error instanceof CommandError) return fail(error.message);
    if (error instanceof KeyedError) return fail(englishText(error));
    throw error;
  }
}
