import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { readSplashPack } from '../editor/src/build/pipeline/builtinSplash';
import { isProjectArchive } from '../editor/src/project/hub/hubModel';
import { openArchive } from '../editor/src/project/storage/archiveReader';
import { archiveFolders, templateFolders, zipTemplate } from './templateArchives';

describe('project template archives', () => {
  it('zips every template folder into an archive the import accepts', async () => {
    expect(templateFolders('templates')).toContain('blank');
    for (const id of templateFolders('templates')) {
      const { files } = await openArchive(await zipTemplate(`templates/${id}`));
      expect(isProjectArchive(files.map((file) => file.path)), id).toBe(true);
    }
  });

  it('the blank template is a complete project whose registry matches its files', async () => {
    const archive = await openArchive(await zipTemplate('templates/blank'));
    const { files } = archive;
    const contents = new Map(await Promise.all(files.map(async (file) => [file.path.join('/'), await archive.read(file)] as const)));
    const text = (path: string) => new TextDecoder().decode(contents.get(path)!);
    expect(files.map((file) => file.path.join('/')).sort()).toEqual([
      'assets/chapters/first_chapter.oxcp',
      'file-metas.json',
      'project.json',
      'styles.json',
      'styles.oxsc',
    ]);
    const settings = JSON.parse(text('project.json'));
    expect(settings).toMatchObject({
      name: 'Blank Project',
      'build.splashScreens': [{ builtin: 'ostrel', autoAdvanceSeconds: 4 }],
      'display.width': 1280,
    });
    expect(settings).not.toHaveProperty('build.includeOstrelSplashScreen');
    const registry = JSON.parse(text('file-metas.json'));
    expect(Object.values(registry.assets)).toEqual([
      { path: 'assets/chapters/first_chapter.oxcp', type: 'chapter', copyToBuild: true, props: {} },
    ]);
    expect(JSON.parse(text('styles.json')).map((style: { key: string }) => style.key)).toEqual(['base', 'link']);
    expect(JSON.parse(text('assets/chapters/first_chapter.oxcp')).nodes).toEqual([
      expect.objectContaining({ id: 'start', isStartNode: true, content: 'This is the beginning' }),
    ]);
  });

  it('builds the same bytes every time', async () => {
    expect(await zipTemplate('templates/blank')).toEqual(await zipTemplate('templates/blank'));
  });
});

describe('built-in splash pack archives', () => {
  it('zips each folder under splash/ into "splash/<id>.zip", which the build reads as a pack', async () => {
    const root = mkdtempSync(join(tmpdir(), 'ostrel-templates-'));
    try {
      const put = (path: string, text: string) => {
        mkdirSync(dirname(join(root, path)), { recursive: true });
        writeFileSync(join(root, path), text);
      };
      put('blank/project.json', '{}');
      put('splash/tiny/Tiny Splash.oxsc', '{"root":{}}');
      put('splash/tiny/images/Logo Mark.svg', '<svg/>');
      put('splash/tiny/credits.oxcd', '{}');

      expect(templateFolders(root)).toEqual(['blank']);
      const archives = archiveFolders(root);
      expect([...archives.keys()]).toEqual(['templates/blank.zip', 'splash/tiny.zip']);
      const pack = await readSplashPack(await zipTemplate(archives.get('splash/tiny.zip')!), 'tiny');
      expect(pack?.scene).toEqual({ originalName: 'Tiny Splash.oxsc', text: '{"root":{}}' });
      expect(pack?.files.map((file) => [file.name, file.relativePath, file.kind])).toEqual([
        ['logo_mark.svg', 'images/logo_mark.svg', 'image'],
      ]);
    } finally {
      rmSync(root, { recursive: true, force: true });
    }
  });
});
