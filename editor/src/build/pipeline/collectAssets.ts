// The files a build ships: the project's flagged files and the built-in splash packs.
import type { BuildResources, BuildSource, FileContent } from '../buildTypes';
import type { AssetEntry } from '../../project/registry/registry';
import type { SplashEntry } from '../../project/settings/splash';
import { keyFromPath } from '../../scene/document/sceneKey';
import { projectEntry, type BuildEntry } from '../game/buildEntries';
import { builtinSplashKeys } from '../game/bootScenes';
import { readSplashPack } from './builtinSplash';
import type { Log } from './buildContext';

/** Files read at once. */
const readConcurrency = 8;

/** Starts every task at most `limit` at a time and gives back their promises in input order. */
function bounded<T, R>(items: readonly T[], limit: number, task: (item: T) => Promise<R>): Promise<R>[] {
  let running = 0;
  const waiting: (() => void)[] = [];
  const slot = () => (running < limit ? (running++, Promise.resolve()) : new Promise<void>((resolve) => waiting.push(resolve)));
  const release = () => {
    const next = waiting.shift();
    if (next) next();
    else running--;
  };
  return items.map(async (item) => {
    await slot();
    try {
      return await task(item);
    } finally {
      release();
    }
  });
}

/**
 * Reads the flagged files several at a time; the log and the entries keep the registry's order.
 * A file `copyAsIs` picks, when the source can hand it out, is not read now: the archive copies
 * it from the source when it is written.
 */
export async function collectProjectFiles(
  source: BuildSource, flagged: readonly AssetEntry[], log: Log, copyAsIs: (record: AssetEntry) => boolean = () => false,
): Promise<BuildEntry[]> {
  const entries: BuildEntry[] = [];
  const fetch = (record: AssetEntry): Promise<FileContent | null> => {
    const path = record.path.split('/');
    return source.fileToCopy && copyAsIs(record) ? source.fileToCopy(path) : source.readBytes(path);
  };
  const reads = bounded(flagged, readConcurrency, (record) => fetch(record).catch(() => null));
  for (const [i, record] of flagged.entries()) {
    const content = await reads[i]!;
    if (!content) {
      log('warn', `Could not read ${record.path}, skipping`);
      continue;
    }
    const entry = projectEntry(record, content);
    entries.push(entry);
    log('info', `${entry.kind} - ${entry.relativePath}`);
  }
  return entries;
}

/** The scene and files of every built-in splash the list names, each pack once. */
export async function builtinSplashEntries(splashList: readonly SplashEntry[], resources: BuildResources, log: Log): Promise<BuildEntry[]> {
  const entries: BuildEntry[] = [];
  const ids = new Set(splashList.map((entry) => entry.builtin).filter((id): id is NonNullable<typeof id> => !!id));
  for (const id of ids) {
    const archive = await resources.splashPack(id).catch(() => null);
    const pack = archive ? await readSplashPack(archive, id).catch(() => null) : null;
    if (!pack) {
      log('warn', `Built-in splash "${id}" not found - skipping`);
      continue;
    }
    // The splash stack names a built-in by its fixed key, so its scene takes that name.
    const sceneName = `${builtinSplashKeys[id] ?? keyFromPath(id)}.oxsc`;
    entries.push({
      name: sceneName,
      originalName: pack.scene.originalName,
      kind: 'scene',
      relativePath: `scenes/${sceneName}`,
      content: new TextEncoder().encode(pack.scene.text),
      source: `splash "${id}": ${pack.scene.originalName}`,
    }, ...pack.files);
    log('info', `Injected built-in splash "${id}" (build-only)`);
  }
  return entries;
}
