// @vitest-environment happy-dom
import { mount } from '@vue/test-utils';
import { describe, expect, it } from 'vitest';
import { createShellI18n } from '../../../../shell/i18n';
import { sceneFrom } from '../../testing/sceneBuilder';
import SceneTree from './SceneTree.vue';

const names = Array.from({ length: 1000 }, (_, index) => `n${index}`);

function mountTree(selectedId = '__root__') {
  return mount(SceneTree, {
    props: { root: sceneFrom(names), selectedId, collapsed: new Set<string>() },
    global: { plugins: [createShellI18n('en')], directives: { tooltip: {} } },
    attachTo: document.body,
  });
}

describe('the scene tree of a big scene', () => {
  it('builds only the rows around the view, and says where each sits in the whole list', () => {
    const tree = mountTree();
    const rows = tree.findAll('[role="treeitem"]:not(.scene-tree__row--root)');
    expect(rows.length).toBeGreaterThan(10);
    expect(rows.length).toBeLessThan(60);
    expect(rows[0]!.attributes()).toMatchObject({ 'aria-posinset': '1', 'aria-setsize': '1000' });
    tree.unmount();
  });

  it('reaches the last node with End: it is selected and its row is built', async () => {
    const tree = mountTree();
    await tree.find('.scene-tree__row--root').trigger('keydown', { key: 'End' });
    expect(tree.emitted('select')?.at(-1)).toEqual(['n999']);
    await tree.setProps({ selectedId: 'n999' });
    expect(tree.find('[data-id="n999"]').attributes('aria-posinset')).toBe('1000');
    tree.unmount();
  });
});
