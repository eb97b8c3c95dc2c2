import { readdirSync, readFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import JSZip from 'jszip';
import type { Plugin } from 'vite';

/**
 * Project templates are kept as ordinary project folders under templates/ so they can be read
 * and reviewed; the editor build zips each one into "templates/<id>.zip" beside the interface.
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

/** Zips one template folder; entry names are the paths below it, "/"-separated. */
export async function zipTemplate(folder: string): Promise<Uint8Array> {
  const zip = new JSZip();
  // A fixed date keeps the archive identical from build to build.
  const date = new Date(Date.UTC(2024, 0, 1));
  for (const file of filesBelow(folder)) {
    zip.file(relative(folder, file).split(sep).join('/'), readFileSync(file), { date });
  }
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

/** Emits every template archive into the build and serves them from the dev server. */
export function templateArchivesPlugin(root: string): Plugin {
  return {
    name: 'ostrel-template-archives',
    async generateBundle() {
      for (const id of templateFolders(root)) {
        this.emitFile({ type: 'asset', fileName: `templates/${id}.zip`, source: await zipTemplate(join(root, id)) });
      }
    },
    configureServer(server) {
      server.middlewares.use(async (request, response, next) => {
        const match = /\/templates\/([a-z0-9_]+)\.zip$/.exec(request.url?.split('?')[0] ?? '');
        if (!match || !templateFolders(root).includes(match[1]!)) return next();
        response.setHeader('Content-Type', 'application/zip');
        response.end(Buffer.from(await zipTemplate(join(root, match[1]!))));
      });
    },
  };
}
