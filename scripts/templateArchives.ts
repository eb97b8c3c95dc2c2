import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import type { Plugin } from 'vite';

/**
 * Project templates are kept as ordinary project folders under templates/ so they can be read
 * and reviewed; the editor build zips each one into "templates/<id>.zip" beside the interface.
 * The built-in splash packs live the same way under templates/splash/<id>/ and become
 * "splash/<id>.zip".
 */

function filesBelow(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true })
    .sort((a, b) => a.name.localeCompare(b.name))
    .flatMap((entry) => {
      const path = join(folder, entry.name);
      return entry.isDirectory() ? filesBelow(path) : entry.isFile() ? [path] : [];
    });
}

/** The template folders: every folder directly under `root` that holds a "project.json". */
export function templateFolders(root: string): string[] {
  return readdirSync(root, { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => entry.name)
    .filter((name) => readdirSync(join(root, name)).includes('project.json'))
    .sort();
}

/** The built-in splash packs: every folder under `root`/splash. */
export function splashFolders(root: string): string[] {
  const splashRoot = join(root, 'splash');
  if (!existsSync(splashRoot)) return [];
  return readdirSync(splashRoot, { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => entry.name)
    .sort();
}

/** Zips one template folder; entry names are the paths below it, "/"-separated. */
export async function zipTemplate(folder: string): Promise<Uint8Array> {
  // Loaded on first use: most command-line builds need no pack.
  const { default: JSZip } = await import('jszip');
  const zip = new JSZip();
  // A fixed date keeps the archive identical from build to build.
  const date = new Date(Date.UTC(2024, 0, 1));
  for (const file of filesBelow(folder)) {
    zip.file(relative(folder, file).split(sep).join('/'), readFileSync(file), { date });
  }
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

/** Every archive the editor carries: its file name beside the interface → the folder zipped into it. */
export function archiveFolders(root: string): Map<string, string> {
  return new Map([
    ...templateFolders(root).map((id) => [`templates/${id}.zip`, join(root, id)] as const),
    ...splashFolders(root).map((id) => [`splash/${id}.zip`, join(root, 'splash', id)] as const),
  ]);
}

/** Emits every template and splash archive into the build and serves them from the dev server. */
export function templateArchivesPlugin(root: string): Plugin {
  return {
    name: 'ostrel-template-archives',
    async generateBundle() {
      for (const [fileName, folder] of archiveFolders(root)) {
        this.emitFile({ type: 'asset', fileName, source: await zipTemplate(folder) });
      }
    },
    configureServer(server) {
      server.middlewares.use(async (request, response, next) => {
        const match = /\/((?:templates|splash)\/[A-Za-z0-9_-]+\.zip)$/.exec(request.url?.split('?')[0] ?? '');
        const folder = match ? archiveFolders(root).get(match[1]!) : undefined;
        if (!folder) return next();
        response.setHeader('Content-Type', 'application/zip');
        response.end(Buffer.from(await zipTemplate(folder)));
      });
    },
  };
}
