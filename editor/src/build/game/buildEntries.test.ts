import { describe, expect, it } from 'vitest';
import { assetManifest, projectEntry } from './buildEntries';

const record = (path: string) => {
  const file = path.split('/').pop()!;
  const dot = file.lastIndexOf('.');
  return { path, name: dot > 0 ? file.slice(0, dot) : file, extension: dot > 0 ? file.slice(dot + 1).toLowerCase() : '' };
};

describe('build entries and the manifest', () => {
  it.each([
    ['assets/audio/music/Main Theme.MP3', 'main_theme.mp3', 'Main Theme.mp3', 'audio/music/main_theme.mp3', 'audio', 'music'],
    ['assets/audio/voice/b.mp3', 'b.mp3', 'b.mp3', 'audio/voice/b.mp3', 'audio', 'voice'],
    ['assets/music/a.mp3', 'a.mp3', 'a.mp3', 'music/a.mp3', 'audio', 'sfx'],
    ['assets/Sounds/x.ogg', 'x.ogg', 'x.ogg', 'sounds/x.ogg', 'audio', 'sfx'],
    ['assets/UI Art/Logo.GIF', 'logo.gif', 'Logo.gif', 'ui_art/logo.gif', 'image', undefined],
    ['assets/data/README', 'readme', 'README', 'data/readme', 'other', undefined],
    ['assets/spine/Hero.json', 'hero.json', 'Hero.json', 'spine/hero.json', 'spineSkeleton', undefined],
  ])('%s', (path, name, originalName, relativePath, kind, type) => {
    const entry = projectEntry(record(path), new Uint8Array());
    expect(entry).toMatchObject({ name, originalName, relativePath, kind, source: path });
    const [manifest] = assetManifest([entry]);
    expect(manifest).toEqual({ name, key: name.replace(/\.[^.]*$/, ''), path: `assets/${relativePath}`, kind, ...(type ? { type } : {}) });
  });
});
