// @vitest-environment happy-dom
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { flushPromises, mount } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createShellI18n } from '../i18n';
import { useEditorStore } from '../editorStore';
import { useProjectStore } from '../../project/projectStore';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import ProjectSettingsWindow from './ProjectSettingsWindow.vue';
import { presetFor } from '../../project/settings/settingsForm';
import { currentDialog, settleDialog } from '../dialogs/dialogService';
import { openMenu } from '../menus/contextMenu';

let scope: string;
let folder: string;
let pinia: ReturnType<typeof createPinia>;

beforeEach(() => {
  pinia = createPinia();
  setActivePinia(pinia);
  scope = mkdtempSync(join(tmpdir(), 'ostrel-window-'));
  folder = join(scope, 'game');
  mkdirSync(join(folder, 'assets', 'scenes'), { recursive: true });
});
afterEach(() => rmSync(scope, { recursive: true, force: true }));

/** Clicks "Save Settings" and waits until the window shows the save has finished. */
async function saveAndWait(wrapper: ReturnType<typeof mount>) {
  const button = wrapper.get('[data-action="save"]');
  await button.trigger('click');
  expect(button.text()).toBe('Saving…');
  await vi.waitFor(() => expect(button.text()).toBe('Save Settings'));
  await flushPromises();
}

const onDisk = (file = 'project.json') => JSON.parse(readFileSync(join(folder, file), 'utf8'));

async function openWindow(settings: object, files: Record<string, object> = {}) {
  writeFileSync(join(folder, 'project.json'), JSON.stringify(settings));
  for (const [path, doc] of Object.entries(files)) writeFileSync(join(folder, path), JSON.stringify(doc));
  const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
  await backend.openProject(folder);
  const store = useProjectStore();
  await store.openProject(backend);
  const wrapper = mount(ProjectSettingsWindow, {
    props: { windowId: 'projectSettings', path: [] },
    global: { plugins: [pinia, createShellI18n()] },
    attachTo: document.body,
  });
  return { store, wrapper };
}

describe('project settings window', () => {
  it.each([
    [1280, 720, '1280x720'],
    [1024, 576, '1024x576'],
    [1000, 700, 'custom'],
    [1920, undefined, 'custom'],
  ])('shows %s × %s as the resolution choice %s', (width, height, choice) => {
    expect(presetFor(width, height)).toBe(choice);
  });

  it('writes only the keys the user changed, so a key written meanwhile elsewhere survives', async () => {
    const { store, wrapper } = await openWindow({ name: 'Game', 'git.branch': 'main', 'display.width': 1000, 'display.height': 700 });
    const save = wrapper.get('[data-action="save"]');
    expect(save.attributes('disabled')).toBeDefined();
    expect(save.text()).toBe('Save Settings');

    await wrapper.get('input[type="text"]').setValue('Renamed Game');
    await store.writeProjectSetting('build.startScene', 'Set Elsewhere');
    expect(save.attributes('disabled')).toBeUndefined();
    await saveAndWait(wrapper);

    expect(onDisk()).toMatchObject({
      name: 'Renamed Game',
      'build.startScene': 'Set Elsewhere',
      'git.branch': 'main',
      'display.width': 1000,
    });
    expect(onDisk()).not.toHaveProperty('project.author');
    expect(store.projectName).toBe('Renamed Game');
    expect(save.attributes('disabled')).toBeDefined();
    // The save says it happened, until the next edit.
    expect(wrapper.get('[role="status"]').text()).toBe('Settings saved.');
    await wrapper.get('input[type="text"]').setValue('Renamed Again');
    expect(wrapper.find('.settings-footer [role="status"]').exists()).toBe(false);
  });

  it('keeps every key it does not show, whatever its shape, when it saves a change', async () => {
    const settings = {
      name: 'Game',
      id: 'c0ffee',
      'project.usesAI': 'no',
      'itch.username': 'someone',
      'custom.table': { nested: [1, { deep: true }] },
      'custom.list': ['a', null, 3],
      'custom.flag': false,
      'build.splashScreens': [{ builtin: 'ostrel', autoAdvanceSeconds: 4 }],
    };
    const { wrapper } = await openWindow(settings);
    await wrapper.get('input[type="text"]').setValue('Renamed Game');
    await saveAndWait(wrapper);
    expect(onDisk()).toEqual({ ...settings, name: 'Renamed Game', 'project.ostrelVersion': expect.any(String) });
  });

  it.each([
    ['refused', null, false],
    ['confirmed', 'confirm', true],
  ])(
    'asks before rebuilding the file index of a project without files, and writes it only when confirmed (%s)',
    async (_what, action, written) => {
      useEditorStore().projectSettingsTab = 'debug';
      const index = { version: 1, assets: { 'b6c1f7d4-0000-4000-8000-000000000000': { path: 'assets/images/lost.png', type: 'image' } } };
      const { wrapper } = await openWindow({ name: 'Game' }, { 'file-metas.json': index });
      await wrapper.get('.settings-button').trigger('click');
      await vi.waitFor(() => expect(currentDialog.value?.request.title).toBe('Rebuild from an empty project?'));
      settleDialog({ action, input: '' });
      await vi.waitFor(() => expect(wrapper.get('.settings-button').attributes('disabled')).toBeUndefined());
      await flushPromises();
      expect(onDisk('file-metas.json').assets).toEqual(written ? {} : index.assets);
      expect(wrapper.find('[role="status"]').exists()).toBe(written);
    },
  );

  it('asks before discarding unsaved changes', async () => {
    const { wrapper } = await openWindow({});
    const window = wrapper.vm as unknown as { beforeClose(): Promise<boolean> };
    expect(await window.beforeClose()).toBe(true);

    await wrapper.get('input[type="text"]').setValue('Edited');
    let answer = window.beforeClose();
    await flushPromises();
    expect(wrapper.get('[role="alertdialog"]').text()).toContain('Unsaved Changes');
    expect(wrapper.text()).toContain('Discard changes and close?');
    await wrapper.get('[data-action="cancel"]').trigger('click');
    expect(await answer).toBe(false);

    answer = window.beforeClose();
    await flushPromises();
    await wrapper.get('[data-action="discard"]').trigger('click');
    expect(await answer).toBe(true);
    expect(onDisk()).toEqual({ 'build.splashScreens': [], 'project.ostrelVersion': expect.any(String) });
  });

  it('reopens on the remembered tab and lists start scenes that are not sub-scenes', async () => {
    useEditorStore().projectSettingsTab = 'build';
    const { wrapper } = await openWindow(
      {},
      {
        'assets/scenes/Main Menu.oxsc': { root: { props: {} } },
        'assets/scenes/Badge.oxsc': { root: { props: { subScene: true } } },
      },
    );
    const options = wrapper
      .get('[data-key="build.startScene"]')
      .findAll('option')
      .map((o) => o.text());
    expect(options).toEqual(['Please Select', 'Main Menu']);
  });

  it('edits the splash list from the Build tab: a built-in through its menu, a scene, seconds, order; saved as entries', async () => {
    useEditorStore().projectSettingsTab = 'build';
    const { wrapper } = await openWindow(
      { 'build.splashScreens': [{ builtin: 'madeByHumans' }] },
      { 'assets/scenes/Logo.oxsc': { root: { props: {} } } },
    );
    expect(wrapper.get('.splash-row').text()).toContain('Made By Humans (built-in)');
    await wrapper.get('[data-action="insert-builtin"]').trigger('click');
    const menu = openMenu.value!;
    expect(menu.items.map((item) => item.label)).toEqual(['Ostrel']);
    menu.items[0]!.action!();
    await flushPromises();
    await wrapper.get('[data-action="add"]').trigger('click');
    const rows = () => wrapper.findAll('.splash-row');
    expect(rows()).toHaveLength(3);
    expect(
      rows()[2]!
        .get('select')
        .findAll('option')
        .map((option) => option.text()),
    ).toEqual(['- pick a scene -', 'Logo.oxsc']);
    await rows()[2]!.get('select').setValue('assets/scenes/Logo.oxsc');
    await rows()[1]!.get('input[type="number"]').setValue('0');
    await rows()[2]!.get('[data-action="up"]').trigger('click');
    expect(rows()[0]!.get('[data-action="up"]').attributes('disabled')).toBeDefined();
    expect(rows()[2]!.get('[data-action="down"]').attributes('disabled')).toBeDefined();
    await rows()[0]!.get('[data-action="remove"]').trigger('click');
    await wrapper.get('[data-key="itch.game"]').setValue('someone/lantern');
    await saveAndWait(wrapper);
    expect(onDisk()['build.splashScreens']).toEqual([{ path: 'assets/scenes/Logo.oxsc' }, { builtin: 'ostrel' }]);
    expect(onDisk()['itch.game']).toBe('someone/lantern');
  });

  it('drops the human-made splash scenes when generative AI is switched on, and saves module switches', async () => {
    const { store, wrapper } = await openWindow({
      'build.splashScreens': [{ builtin: 'ostrel' }, { path: 'assets/splash/made_by_humans_splash.oxsc' }],
    });
    await wrapper.get('[data-key="project.generativeAIUsed"] input').setValue(true);
    await wrapper.get('[role="tab"][data-tab="modules"]').trigger('click');
    await wrapper.get('[data-key="modules.3d"] input').setValue(true);
    await saveAndWait(wrapper);
    expect(onDisk()['build.splashScreens']).toEqual([{ builtin: 'ostrel' }]);
    expect(onDisk()['modules.3d']).toBe(true);
    expect(store.isEditorTypeModuleEnabled('scene3d')).toBe(true);
  });

  it('refuses to save a custom width of 0, says why beside the field, and writes nothing', async () => {
    const { wrapper } = await openWindow({ name: 'Game' });
    const before = readFileSync(join(folder, 'project.json'), 'utf8');
    await wrapper.get('[role="tab"][data-tab="display"]').trigger('click');
    await wrapper.get('[data-key="resolution"]').setValue('custom');
    const width = wrapper.get('[data-key="display.width"]');
    await width.setValue('0');

    const save = wrapper.get('[data-action="save"]');
    expect(save.attributes('disabled')).toBeDefined();
    expect(width.attributes('aria-invalid')).toBe('true');
    expect(wrapper.get(`#${width.attributes('aria-describedby')}`).text()).toBe('Width must be a whole number from 320 to 3840.');
    expect(wrapper.get('[data-action="show-problem"]').text()).toBe('Cannot save. Display: Width must be a whole number from 320 to 3840.');
    // The shell saves every window before a preview: that save is refused too.
    await (wrapper.vm as unknown as { save(): Promise<void> }).save();
    await flushPromises();
    expect(readFileSync(join(folder, 'project.json'), 'utf8')).toBe(before);

    await width.setValue('1000');
    expect(width.attributes('aria-invalid')).toBe('false');
    await saveAndWait(wrapper);
    expect(onDisk()['display.width']).toBe(1000);
  });

  it('shows its tooltips through the shell, never as native titles', async () => {
    const { wrapper } = await openWindow({});
    for (const tab of wrapper.findAll('[role="tab"]')) {
      await tab.trigger('click');
      expect(wrapper.findAll('[title]').map((element) => element.html())).toEqual([]);
    }
    const tooltips = wrapper.findAll('[aria-description]').map((element) => element.attributes('aria-description'));
    expect(tooltips).toEqual(
      expect.arrayContaining(['Resolution and scaling', 'Re-scans all project files and rebuilds the metadata index']),
    );
  });
});
