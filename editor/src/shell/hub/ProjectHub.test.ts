// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createShellI18n } from '../i18n';
import type { HubProject } from '../../project/hub/hubProjects';
import ProjectHub from './ProjectHub.vue';
import { BrowserBackend } from '../../project/storage/browserBackend';

const listing = vi.hoisted(() => ({ resolve: (_projects: unknown[]) => {} }));
vi.mock('../../project/hub/hubProjects', async (original) => ({
  ...(await original<typeof import('../../project/hub/hubProjects')>()),
  listHubProjects: () => new Promise((resolve) => (listing.resolve = resolve)),
  projectIconUrl: async () => null,
  folderMissing: async () => false,
}));

const project: HubProject = {
  id: 'p1',
  name: 'Lantern',
  path: 'Lantern',
  modified: 0,
  source: 'browser',
  capabilities: new BrowserBackend().capabilities,
};

beforeEach(() => setActivePinia(createPinia()));

const selectedTab = (wrapper: ReturnType<typeof mount>) => wrapper.get('[role="tab"][aria-selected="true"]').text();

describe('the hub tabs', () => {
  it.each([
    ['turns to My Projects once it has listed some', null, 'My Projects'],
    // A listing that arrives late must not take the user away from the tab they picked.
    ['keeps the tab the user picked before the listing arrived', 'Templates', 'Templates'],
  ])('%s', async (_name, picked, expected) => {
    const wrapper = mount(ProjectHub, { global: { plugins: [createPinia(), createShellI18n()] }, attachTo: document.body });
    if (picked)
      await wrapper
        .findAll('[role="tab"]')
        .find((tab) => tab.text() === picked)!
        .trigger('click');
    listing.resolve([project]);
    await flushPromises();
    expect(selectedTab(wrapper)).toBe(expected);
    wrapper.unmount();
  });
});

describe('the template cards', () => {
  it.each([
    ['en', ['Blank Project', 'Basic Narrative', 'Basic Template'], 'An empty project with no scenes or assets.'],
    ['fr', ['Projet vierge', 'Récit de base', 'Modèle de base'], 'Un projet vide, sans scène ni ressource.'],
    ['ja', ['空のプロジェクト', '基本のストーリー', '基本テンプレート'], 'シーンもアセットもない空のプロジェクト。'],
  ])('speak %s', (code, names, firstDescription) => {
    const wrapper = mount(ProjectHub, { global: { plugins: [createPinia(), createShellI18n(code)] } });
    expect(wrapper.findAll('.template__name').map((name) => name.text())).toEqual(names);
    expect(wrapper.get('.template__description').text()).toBe(firstDescription);
    wrapper.unmount();
  });
});
