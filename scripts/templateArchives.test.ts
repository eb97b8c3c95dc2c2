import { describe, expect, it } from 'vitest';
import { isProjectArchive } from '../editor/src/project/hub/hubModel';
import { readProjectArchive } from '../editor/src/project/storage/newProject';
import { templateFolders, zipTemplate } from './templateArchives';

describe('project template archives', () => {
  it('zips every template folder into an archive the import accepts', async () => {
    expect(templateFolders('templates')).toContain('blank');
    for (const id of templateFolders('templates')) {
      const files = await readProjectArchive(await zipTemplate(`templates/${id}`));
      expect(isProjectArchive(files.map((file) => file.path)), id).toBe(true);
    }
  });

  it('the blank template is a complete project whose registry matches its files', async () => {
    const files = await readProjectArchive(await zipTemplate('templates/blank'));
    const text = (path: string) => new TextDecoder().decode(files.find((file) => file.path.join('/') === path)!.bytes);
    expect(files.map((file) => file.path.join('/')).sort()).toEqual([
      'assets/chapters/first_chapter.oxcp', 'file-metas.json', 'project.json', 'styles.json', 'styles.oxsc',
    ]);
    const settings = JSON.parse(text('project.json'));
    expect(settings).toMatchObject({ name: 'Blank Project', 'build.includeOstrelSplashScreen': true, 'display.width': 1280 });
    expect(settings).not.toHaveProperty('build.splashScreens');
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
