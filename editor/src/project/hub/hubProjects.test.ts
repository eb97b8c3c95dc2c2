import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { zipTemplate } from '../../../../scripts/templateArchives';
import { KeyedError } from '../keyedError';
import { createHostBridge } from '../storage/hostBridge';
import { createBackend } from '../storage/detect';
import { createFolderInvoke, MemoryStorage } from '../storage/testing/folderBridge';
import { createProject, exportProject, failureMessage, folderMissing, importProject, type HubProject } from './hubProjects';

// The hub's desktop paths, run in desktop mode against the real file system through the bridge.
describe('the hub on the desktop', () => {
  const scope = mkdtempSync(join(tmpdir(), 'ostrel-hub-desktop-'));
  const { invoke, folderAnswers } = createFolderInvoke(scope);
  const bridge = { ...createHostBridge(invoke), folderAnswers };
  let blank: Uint8Array;

  beforeAll(async () => {
    Object.assign(globalThis, { window: { __OSTREL_BRIDGE__: { invoke } }, localStorage: new MemoryStorage() });
    blank = await zipTemplate('templates/blank');
  });
  afterAll(() => {
    Reflect.deleteProperty(globalThis, 'window');
    Reflect.deleteProperty(globalThis, 'localStorage');
    rmSync(scope, { recursive: true, force: true });
  });

  const desktopProject = (name: string): HubProject => ({
    id: join(scope, name),
    path: join(scope, name),
    name,
    modified: 0,
    source: 'desktop',
    capabilities: createBackend('desktop').capabilities,
  });
  const settingsOf = (name: string) => JSON.parse(readFileSync(join(scope, name, 'project.json'), 'utf8'));

  it('creates a project in the picked parent folder, never in an existing one, and stays put when the picker is cancelled', async () => {
    bridge.folderAnswers.push(scope);
    const request = await createProject('Harbour', blank, 'browser', false);
    expect(request?.backend.kind).toBe('desktop');
    expect(request?.backend.hasProject()).toBe(true);
    expect(settingsOf('Harbour')).toMatchObject({ name: 'Harbour', 'build.splashScreens': [{ builtin: 'ostrel', autoAdvanceSeconds: 4 }] });

    bridge.folderAnswers.push(scope);
    const taken = await createProject('Harbour', blank, 'browser', false).catch((error: unknown) => error);
    expect(failureMessage(taken, (key, values) => `${key} ${JSON.stringify(values)}`)).toBe('hub.errors.folderExists {"name":"Harbour"}');
    bridge.folderAnswers.push(null);
    expect(await createProject('Lighthouse', blank, 'browser', false)).toBeNull();
    expect(existsSync(join(scope, 'Lighthouse'))).toBe(false);
  });

  it('imports an archive into a picked folder under its own name, and refuses one that climbs out', async () => {
    const imports = join(scope, 'imports');
    bridge.folderAnswers.push(imports);
    await bridge.mkdir(imports, { recursive: true });
    const request = await importProject(new File([blank as BlobPart], 'Story.OSTREL'));
    expect(request?.backend.folderName()).toBe('Blank Project');
    expect(JSON.parse(readFileSync(join(imports, 'Blank Project', 'project.json'), 'utf8')).name).toBe('Blank Project');

    const JSZip = (await import('jszip')).default;
    const evil = await JSZip.loadAsync(blank);
    evil.file('../../escaped.txt', 'payload');
    const bytes = await evil.generateAsync({ type: 'uint8array' });
    const refusal = await importProject(new File([bytes as BlobPart], 'Evil.ostrel')).catch((error: unknown) => error);
    expect(refusal).toBeInstanceOf(KeyedError);
    expect((refusal as KeyedError).text).toMatchObject({ key: 'hub.errors.unsafeEntry', values: { file: 'Evil.ostrel' } });
    expect(existsSync(join(scope, 'escaped.txt'))).toBe(false);
  });

  it('exports the whole project as one download named after it, for the host to save', async () => {
    const saved: { blob: Blob; name: string }[] = [];
    await exportProject(desktopProject('Harbour'), (blob, name) => saved.push({ blob, name }));
    expect(saved.map((entry) => entry.name)).toEqual(['Harbour.ostrel']);
    const JSZip = (await import('jszip')).default;
    const files = Object.keys((await JSZip.loadAsync(await saved[0]!.blob.arrayBuffer())).files);
    expect(files).toEqual(expect.arrayContaining(['project.json', 'file-metas.json', 'assets/chapters/first_chapter.oxcp']));

    const gone = await exportProject(desktopProject('Nowhere'), () => undefined).catch((error: unknown) => error);
    expect(failureMessage(gone, (key, values) => `${key} ${JSON.stringify(values)}`)).toBe('hub.errors.exportOpen {"name":"Nowhere"}');
  });

  it('marks a project whose folder is gone, or outside the host scope, as missing', async () => {
    expect(await folderMissing(desktopProject('Harbour'))).toBe(false);
    rmSync(join(scope, 'Harbour'), { recursive: true });
    expect(await folderMissing(desktopProject('Harbour'))).toBe(true);
    expect(await folderMissing({ ...desktopProject('x'), path: '/etc' })).toBe(true);
  });
});
