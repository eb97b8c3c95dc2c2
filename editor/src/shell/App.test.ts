// @vitest-environment happy-dom
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { mount } from '@vue/test-utils';
import { createPinia } from 'pinia';
import App from './App.vue';
import { createShellI18n } from './i18n';
import { ostrelVersion } from '../version';

describe('first screen', () => {
  it('shows the product name and the version from the VERSION file', () => {
    const versionFile = readFileSync('VERSION', 'utf8').trim();
    const wrapper = mount(App, { global: { plugins: [createPinia(), createShellI18n()] } });
    expect(ostrelVersion).toBe(versionFile);
    expect(wrapper.text()).toContain('Project Ostrel');
    expect(wrapper.text()).toContain(`version ${versionFile}`);
  });
});
