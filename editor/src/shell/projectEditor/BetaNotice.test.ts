// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { mount } from '@vue/test-utils';
import { createShellI18n } from '../i18n';
import BetaNotice from './BetaNotice.vue';

describe('the beta notice', () => {
  it.each([
    ['en', 'https://forum.example', 'Help us by reporting issues on our community.', 'community'],
    ['zh', 'https://forum.example', '欢迎在我们的社区反馈问题。', '社区'],
    ['en', '', 'Updates are coming out on a regular basis.', null],
  ])('in %s with address "%s" ends "%s"', (code, communityUrl, ending, link) => {
    const wrapper = mount(BetaNotice, { props: { communityUrl }, global: { plugins: [createShellI18n(code)] } });
    const text = wrapper.text().replace(/\s+/g, ' ');
    expect(text.endsWith(ending)).toBe(true);
    // Without an address there is nothing to follow, so the community is not mentioned.
    if (!link) expect(text).not.toMatch(/community/i);
    const anchor = wrapper.find('a');
    expect(anchor.exists() ? [anchor.text(), anchor.attributes('href')] : null).toEqual(link ? [link, communityUrl] : null);
  });
});
