// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from 'vitest';
import { fillTemplate } from './testing/templates.mjs';

function openViewer(data: string, settings = '') {
  const source = fillTemplate('runtime.js', { PROJECT_NAME: 'Demo', PROJECT_DATA: data, PROJECT_SETTINGS: settings, ASSET_MANIFEST: '[]' });
  new Function(source)();
  return document.getElementById('revealer')!;
}

describe('the legacy node viewer', () => {
  beforeEach(() => {
    document.body.innerHTML = '<div id="revealer"></div>';
  });

  it('says so when the build supplied no nodes', () => {
    expect(openViewer('').innerHTML).toBe('<p>No nodes found in project.</p>');
  });

  it('converts links, styles and line breaks, and follows links', () => {
    const nodes = {
      nodes: [
        { id: 'start', content: 'Hello <b>brave</b> one\n<link  cave >Enter</link>' },
        { id: 'cave', content: 'Dark <script>x</script> <img src=x onerror=alert(1)>' },
      ],
    };
    const view = openViewer(JSON.stringify(nodes));
    expect(view.innerHTML).toBe(
      'Hello <span class="rv-style rv-b">brave</span> one<br><a class="rv-link" data-link="cave" href="#">Enter</a>',
    );
    view.querySelector('a')!.click();
    // Only the viewer's own elements come out: a bare tag pair is a style, anything else stays text.
    expect(view.innerHTML).toBe('Dark <span class="rv-style rv-script">x</span> &lt;img src=x onerror=alert(1)&gt;');
  });

  it('starts at the configured node and reports unknown ones', () => {
    const view = openViewer('{"nodes": [{"id": "a", "content": "A"}]}', '{"startNode": "<i>x</i>"}');
    expect(view.textContent).toBe('Node not found: <i>x</i>');
  });
});
