// Reading a built-in splash pack: one scene and the files it shows.
import { isValidPath } from '../../project/paths';
import { kindOf, normaliseName, normalisePath, type BuildEntry } from '../game/buildEntries';

export interface SplashPack {
  scene: { originalName: string; text: string };
  /** The pack's other files; their relative path is their place inside the pack. */
  files: BuildEntry[];
}

function isPackFile(path: string): boolean {
  const name = path.slice(path.lastIndexOf('/') + 1);
  return !path.split('/').includes('__MACOSX') && !name.startsWith('._') && name !== 'credits.oxcd';
}

/** The pack's scene (the last ".oxsc" when there are several) and files; null without a scene. */
export async function readSplashPack(archive: Uint8Array, id: string): Promise<SplashPack | null> {
  const { default: JSZip } = await import('jszip');
  const zip = await JSZip.loadAsync(archive);
  let scene: SplashPack['scene'] | null = null;
  const files: BuildEntry[] = [];
  for (const file of Object.values(zip.files)) {
    if (file.dir || !isPackFile(file.name) || !isValidPath(file.name.split('/'))) continue;
    const originalName = file.name.slice(file.name.lastIndexOf('/') + 1);
    if (/\.oxsc$/i.test(originalName)) {
      scene = { originalName, text: await file.async('string') };
      continue;
    }
    files.push({
      name: normaliseName(originalName),
      originalName,
      kind: kindOf(originalName),
      relativePath: normalisePath(file.name),
      content: await file.async('uint8array'),
      source: `splash "${id}": ${file.name}`,
    });
  }
  return scene ? { scene, files } : null;
}
