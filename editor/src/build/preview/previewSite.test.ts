import { describe, expect, it } from 'vitest';
import { resolvePreviewSite } from './previewSite';

describe('the preview site of an editor page', () => {
  it.each([
    // An editor served by our own servers on loopback: the next port, same path.
    ['http://127.0.0.1:5180/', '', 'http://127.0.0.1:5181/'],
    ['http://localhost:5173/tools/ostrel/index.html?x=1#y', '', 'http://localhost:5174/tools/ostrel/'],
    ['http://[::1]:8000/', '', 'http://[::1]:8001/'],
    // No second port to guess: none (the game runs on the editor's origin).
    ['http://127.0.0.1:65535/', '', null],
    ['http://127.0.0.1/', '', null],
    ['https://editor.example.com/', '', null],
    ['http://192.168.1.5:5180/', '', null],
    // Configured: any http(s) folder on another origin.
    ['https://editor.example.com/app/', 'https://play.example.com/site', 'https://play.example.com/site/'],
    ['http://127.0.0.1:5180/', 'http://127.0.0.1:9000/p/?q#h', 'http://127.0.0.1:9000/p/'],
    ['http://127.0.0.1:5180/', 'off', null],
    // A configured site on the editor's own origin would isolate nothing.
    ['https://editor.example.com/app/', 'https://editor.example.com/preview/', null],
    ['https://editor.example.com/app/', '/preview/', null],
    ['https://editor.example.com/', 'javascript:alert(1)', null],
  ])('%s with %j → %s', (editor, configured, site) => {
    expect(resolvePreviewSite(editor, configured)?.href ?? null).toBe(site);
  });
});
