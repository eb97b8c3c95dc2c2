import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
  utimesSync,
  writeFileSync,
} from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { hostBinary, requireDisplay } from '../support/host';
import { clickInWindow, findWindow, findWindows, poll, pressInWindow } from '../support/screen';
import { startHostSession, type HostSession } from '../support/webdriver.mjs';

// The host driven through WebKit's WebDriver, with its own XDG folders: a system "browser" that
// only records what it was asked to open, and a fresh web data folder.
const work = mkdtempSync(join(tmpdir(), 'ostrel-desktop-'));
const opened = join(work, 'opened.txt');
const downloads = join(work, 'Downloads');
// The host's home folder, a scope root; a throw-away one, so a faulty refusal costs nothing.
const home = join(work, 'home');

function installRecordingOpener(): NodeJS.ProcessEnv {
  const data = join(work, 'data');
  const config = join(work, 'config');
  mkdirSync(join(data, 'applications'), { recursive: true });
  mkdirSync(config, { recursive: true });
  const opener = join(work, 'opener.sh');
  writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(opener, 0o755);
  const schemes = ['http', 'https', 'mailto', 'tel'];
  const types = [...schemes.map((s) => `x-scheme-handler/${s}`), 'inode/directory'];
  writeFileSync(
    join(data, 'applications', 'ostrel-test-opener.desktop'),
    `[Desktop Entry]\nType=Application\nName=Recording opener\nExec=${opener} %u\nNoDisplay=true\n` +
      `MimeType=${types.map((t) => `${t};`).join('')}\n`,
  );
  writeFileSync(
    join(config, 'mimeapps.list'),
    `[Default Applications]\n${types.map((t) => `${t}=ostrel-test-opener.desktop`).join('\n')}\n`,
  );
  // The downloads folder that the save dialog starts in.
  mkdirSync(downloads, { recursive: true });
  writeFileSync(join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  mkdirSync(home, { recursive: true });
  writeFileSync(join(home, 'keep.txt'), 'keep');
  return { HOME: home, XDG_DATA_HOME: data, XDG_CONFIG_HOME: config, XDG_CACHE_HOME: join(work, 'cache') };
}

// A page of another origin (as the preview server would serve) that reports what it can see.
const reports: Array<Record<string, string>> = [];
function startForeignSite(): Promise<{ server: Server; url: string }> {
  const page = `<!doctype html><script>
    fetch('/report', { method: 'POST', body: JSON.stringify({
      from: location.search.slice(1),
      bridge: typeof window.__OSTREL_BRIDGE__,
      handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ostrel),
    }) });
  </script>`;
  const server = createServer((request, response) => {
    if (request.method === 'POST') {
      let body = '';
      request.on('data', (chunk) => (body += chunk));
      request.on('end', () => {
        reports.push(JSON.parse(body));
        response.end();
      });
      return;
    }
    response.setHeader('content-type', 'text/html');
    response.end(page);
  });
  return new Promise((done) =>
    server.listen(0, '127.0.0.1', () => done({ server, url: `http://127.0.0.1:${(server.address() as { port: number }).port}/` })),
  );
}

describe('the host window driven through WebDriver', () => {
  let host: HostSession;
  let foreign: { server: Server; url: string };
  const files = join(work, 'files');

  beforeAll(async () => {
    requireDisplay();
    mkdirSync(files);
    foreign = await startForeignSite();
    host = await startHostSession({ binary: hostBinary, env: installRecordingOpener() });
    await host.navigate('ostrel://app/index.html');
    await host.run(`while (!document.querySelector('#app')?.children.length) await new Promise(r => setTimeout(r, 50));`);
  });

  afterAll(async () => {
    await host?.close();
    foreign?.server.close();
    rmSync(work, { recursive: true, force: true, maxRetries: 5 });
  });

  it('gives the editor the bridge before its scripts run, and shows it', async () => {
    expect(await host.run(`return [document.title, location.href, typeof window.__OSTREL_BRIDGE__.invoke]`)).toEqual([
      'Project Ostrel',
      'ostrel://app/index.html',
      'function',
    ]);
    // The global is fixed: a script cannot swap the bridge for its own.
    expect(await host.run(`window.__OSTREL_BRIDGE__ = null; return typeof window.__OSTREL_BRIDGE__.invoke`)).toBe('function');
    mkdirSync(screenshotDir, { recursive: true });
    await host.run(`await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))`);
    const png = await host.screenshot();
    writeFileSync(`${screenshotDir}/desktop-host-webdriver.png`, png);
    expect(png.subarray(1, 4).toString()).toBe('PNG');
  });

  it('carries the Linux game player among its files, and no player it does not have', async () => {
    const [status, magic, size, missing] = await host.run<[number, string, number, number]>(`
      const player = await fetch('runtime-shells/linux/OstrelPlayer');
      const bytes = new Uint8Array(await player.arrayBuffer());
      const mac = await fetch('runtime-shells/mac/OstrelPlayer');
      return [player.status, String.fromCharCode(...bytes.subarray(1, 4)), bytes.length, mac.status];
    `);
    expect([status, magic, missing]).toEqual([200, 'ELF', 404]);
    expect(size).toBe(statSync(join(hostBinary, '..', 'OstrelPlayer')).size);
  });

  it('reads and writes files as text and as raw bytes', async () => {
    const text = join(files, 'project.json');
    const binary = join(files, 'assets', 'blob.bin');
    const result = await host.run<{ text: string; same: boolean; size: number; entries: unknown; stat: Record<string, unknown> }>(
      `const [text, binary, folder] = args;
       const { invoke } = window.__OSTREL_BRIDGE__;
       await invoke('write_text_file', { path: text, text: '{"name": "Ünïcode ✓"}' });
       await invoke('mkdir', { path: folder, recursive: true });
       const bytes = new Uint8Array(3 << 20).map((_, i) => (i * 7919) & 255);
       await invoke('write_file', { path: binary, bytes });
       const back = new Uint8Array(await invoke('read_file', { path: binary }));
       return {
         text: await invoke('read_text_file', { path: text }),
         same: back.length === bytes.length && back.every((b, i) => b === bytes[i]),
         size: back.length,
         entries: await invoke('read_dir', { path: args[3] }),
         stat: await invoke('stat', { path: binary }),
       };`,
      text,
      binary,
      join(files, 'assets'),
      files,
    );
    expect(result.text).toBe('{"name": "Ünïcode ✓"}');
    expect(result.same).toBe(true);
    expect(result.entries).toEqual([
      { name: 'assets', isDirectory: true, isFile: false, isSymlink: false },
      { name: 'project.json', isDirectory: false, isFile: true, isSymlink: false },
    ]);
    expect(result.stat).toMatchObject({ size: 3 << 20, isFile: true, isDirectory: false });
    expect(Math.abs((result.stat.mtime as number) - Date.now())).toBeLessThan(60_000);
    // Written on disk exactly, with no temporary files left beside them.
    expect(readFileSync(text, 'utf8')).toBe('{"name": "Ünïcode ✓"}');
    expect(readFileSync(binary).length).toBe(3 << 20);
    expect(readdirSync(files).sort()).toEqual(['assets', 'project.json']);
  });

  it('rejects what the policy forbids, by name', async () => {
    const refusals = await host.run<string[]>(
      `const { invoke } = window.__OSTREL_BRIDGE__;
       const calls = [
         ['write_text_file', { path: '/etc/ostrel-e2e.txt', text: 'x' }],
         ['read_file', { path: '/etc/hostname' }],
         ['write_file', { path: '/usr/ostrel-e2e.bin', bytes: new Uint8Array([1]) }],
         ['read_text_file', { path: args[0] + '/../../../etc/hostname' }],
         ['open_url', { url: 'javascript:alert(1)' }],
         ['open_url', { url: 'file:///etc/hostname' }],
         ['format_disk', {}],
         ['command', { name: 'rm_rf', args: {} }],
       ];
       const out = [];
       for (const [operation, callArgs] of calls) {
         try { await invoke(operation, callArgs); out.push('resolved'); } catch (e) { out.push(e instanceof Error ? e.message : 'not an Error'); }
       }
       return out;`,
      files,
    );
    expect(refusals).toEqual([
      'write_text_file: path not allowed: /etc/ostrel-e2e.txt',
      'read_file: path not allowed: /etc/hostname',
      'write_file: path not allowed: /usr/ostrel-e2e.bin',
      `read_text_file: path not allowed: ${files}/../../../etc/hostname`,
      'open_url: url not allowed: javascript:alert(1)',
      'open_url: url not allowed: file:///etc/hostname',
      'unknown operation: format_disk',
      'unknown command: rm_rf',
    ]);
    expect(existsSync('/etc/ostrel-e2e.txt') || existsSync('/usr/ostrel-e2e.bin')).toBe(false);
  });

  it('answers only the main frame: a srcdoc or blob: frame of the same origin is refused', async () => {
    writeFileSync(join(files, 'private.txt'), 'private');
    const seen = await host.run<Record<string, string | boolean>>(
      `const path = args[0];
       const attempt = async (handler) => {
         try { return 'answered: ' + (await handler.postMessage(JSON.stringify({ operation: 'read_text_file', args: { path } }))); }
         catch (e) { return 'refused: ' + (e && e.message); }
       };
       const frame = async (setup) => {
         const f = document.createElement('iframe');
         setup(f);
         const loaded = new Promise((r) => f.addEventListener('load', r, { once: true }));
         document.body.append(f);
         await loaded;
         return f;
       };
       const srcdoc = await frame((f) => (f.srcdoc = '<p>frame</p>'));
       const blob = await frame((f) => (f.src = URL.createObjectURL(new Blob(['<p>blob</p>'], { type: 'text/html' }))));
       const out = {
         srcdocSameOrigin: srcdoc.contentDocument !== null,
         srcdocBridge: typeof srcdoc.contentWindow.__OSTREL_BRIDGE__,
         srcdocRaw: await attempt(srcdoc.contentWindow.webkit.messageHandlers.ostrel),
         blobBridge: typeof blob.contentWindow.__OSTREL_BRIDGE__,
         blobRaw: await attempt(blob.contentWindow.webkit.messageHandlers.ostrel),
         mainRaw: await attempt(window.webkit.messageHandlers.ostrel),
         mainBridge: await window.__OSTREL_BRIDGE__.invoke('read_text_file', { path }),
       };
       srcdoc.remove();
       blob.remove();
       return out;`,
      join(files, 'private.txt'),
    );
    const refused = 'refused: the bridge is not available to this page';
    expect(seen).toEqual({
      // The frame shares the editor's origin (the page can reach into it), yet holds no secret.
      srcdocSameOrigin: true,
      srcdocBridge: 'undefined',
      srcdocRaw: refused,
      blobBridge: 'undefined',
      blobRaw: refused,
      // The raw handler without the secret is refused even in the main frame.
      mainRaw: refused,
      mainBridge: 'private',
    });
  });

  it('never removes a top folder, and hides and sweeps the leftovers of interrupted writes', async () => {
    const leftovers = join(files, 'leftovers');
    mkdirSync(leftovers, { recursive: true });
    const stale = join(leftovers, '.ostrel-a1B2c3.tmp');
    const fresh = join(leftovers, '.ostrel-Zz9999.tmp');
    writeFileSync(stale, 'half a scene');
    writeFileSync(fresh, 'a write in progress');
    const hourAgo = Date.now() / 1000 - 3600;
    utimesSync(stale, hourAgo, hourAgo);
    writeFileSync(join(leftovers, 'scene.json'), '{}');
    const longName = 'n'.repeat(245) + '.json';

    const result = await host.run<{ removals: string[]; listed: unknown; long: string }>(
      `const [home, tmp, folder, longPath] = args;
       const { invoke } = window.__OSTREL_BRIDGE__;
       const removals = [];
       for (const [path, recursive] of [[home, true], [home, false], [home + '/.', true], [tmp, true]]) {
         try { await invoke('remove', { path, recursive }); removals.push('removed ' + path); }
         catch (e) { removals.push(e.message); }
       }
       const listed = await invoke('read_dir', { path: folder });
       await invoke('write_text_file', { path: longPath, text: 'first' });
       await invoke('write_text_file', { path: longPath, text: 'second' });
       return { removals, listed, long: await invoke('read_text_file', { path: longPath }) };`,
      home,
      tmpdir(),
      leftovers,
      join(leftovers, longName),
    );
    expect(result.removals[0]).toBe(`remove: a top folder cannot be removed: ${home}`);
    expect(result.removals[1]).toBe(`remove: a top folder cannot be removed: ${home}`);
    expect(result.removals[2]).toMatch(/^remove: (a top folder cannot be removed|path not allowed)/);
    expect(result.removals[3]).toBe(`remove: a top folder cannot be removed: ${tmpdir()}`);
    expect(readFileSync(join(home, 'keep.txt'), 'utf8')).toBe('keep');

    expect(result.listed).toEqual([{ name: 'scene.json', isDirectory: false, isFile: true, isSymlink: false }]);
    expect(result.long).toBe('second');
    // The abandoned file is gone; the one a write may still be using stays, unlisted.
    expect(readdirSync(leftovers).sort()).toEqual(['.ostrel-Zz9999.tmp', longName, 'scene.json'].sort());
  });

  it('opens an external link in the system handler and leaves the editor where it was', async () => {
    await host.run(`const a = document.createElement('a');
      a.id = 'external'; a.href = 'https://example.org/community'; a.textContent = 'community';
      a.style.cssText = 'position:fixed;inset:0;z-index:99999;background:#fff';
      document.body.append(a);
      await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));`);
    // A real click from the X server; the link covers the whole page.
    clickInWindow(findWindow('Project Ostrel'), 600, 400);
    const log = await poll(
      () => (existsSync(opened) ? readFileSync(opened, 'utf8') : ''),
      (t) => t.includes('example.org'),
    );
    expect(log.trim().split('\n')).toEqual(['https://example.org/community']);
    expect(await host.run(`document.querySelector('#external').remove(); return location.href`)).toBe('ostrel://app/index.html');
  });

  it('keeps foreign pages away from the bridge', async () => {
    // A frame or a scripted navigation to another origin is refused in the main window.
    await host.run(
      `const frame = document.createElement('iframe'); frame.src = args[0] + '?frame'; document.body.append(frame);
      location.href = args[0] + '?main';
      await new Promise(r => setTimeout(r, 1500));`,
      foreign.url,
    );
    expect(await host.run(`return [location.href, typeof window.__OSTREL_BRIDGE__]`)).toEqual(['ostrel://app/index.html', 'object']);

    // A second window shows the page, without any bridge.
    const { invoke } = {
      invoke: (op: string, a: unknown) => host.run(`return await window.__OSTREL_BRIDGE__.invoke(args[0], args[1])`, op, a),
    };
    await invoke('create_window', { label: 'game-preview', url: `${foreign.url}?preview`, title: 'Preview', width: 480, height: 320 });
    await poll(
      () => reports.length,
      (n) => n > 0,
    );
    expect(reports).toEqual([{ from: 'preview', bridge: 'undefined', handler: 'undefined' }]);
    expect(await invoke('list_windows', {})).toEqual(['game-preview', 'main']);
    await invoke('close_window', { label: 'game-preview' });
    expect(await invoke('list_windows', {})).toEqual(['main']);
  });

  it('serves a game folder from its own temporary folder over loopback, one server at a time', async () => {
    const temp = await host.run<string>(`return await window.__OSTREL_BRIDGE__.invoke('temp_dir', {})`);
    // A folder of the host's own, inside the system's, that no other user can enter.
    expect(temp).toMatch(/\/ostrel-\w{6}$/);
    expect(statSync(temp).mode & 0o777).toBe(0o700);
    const game = join(temp, 'ostrel-preview');
    mkdirSync(game, { recursive: true });
    writeFileSync(join(game, 'index.html'), '<h1>preview</h1>');
    const command = (name: string, args: unknown) =>
      host.run(
        `try { return { value: await window.__OSTREL_BRIDGE__.invoke('command', { name: args[0], args: args[1] }) }; }
         catch (e) { return { error: e.message }; }`,
        name,
        args,
      ) as Promise<{ value?: number; error?: string }>;
    const get = (port: number) =>
      fetch(`http://127.0.0.1:${port}/`).then(
        (response) => response.text(),
        () => 'refused',
      );

    const first = (await command('start_game_preview', { gameDir: game })).value!;
    expect(await get(first)).toBe('<h1>preview</h1>');
    const second = (await command('start_game_preview', { gameDir: game })).value!;
    expect(second).not.toBe(first);
    expect([await get(first), await get(second)]).toEqual(['refused', '<h1>preview</h1>']);
    expect(await command('stop_game_preview', {})).toEqual({ value: null });
    expect(await get(second)).toBe('refused');

    for (const gameDir of [process.env.HOME ?? '/root', join(work, 'ostrel-preview')]) {
      const outside = await command('start_game_preview', { gameDir });
      expect(outside.error).toMatch(/not allowed|outside|temporary/i);
    }
  });

  it('saves a download where the save dialog says, and nothing when it is cancelled', async () => {
    const start = (name: string) =>
      host.run(
        `const a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob(['zip bytes'], { type: 'application/zip' }));
        a.download = args[0];
        document.body.append(a); a.click(); a.remove();`,
        name,
      );

    await start('build.zip');
    // The dialog suggests the link's name in the downloads folder; Enter accepts it.
    await pressInWindow('Save', 'Return');
    await poll(
      () => existsSync(join(downloads, 'build.zip')) && readFileSync(join(downloads, 'build.zip'), 'utf8'),
      (t) => t === 'zip bytes',
    );
    expect(readFileSync(join(downloads, 'build.zip'), 'utf8')).toBe('zip bytes');

    await start('cancelled.zip');
    await pressInWindow('Save', 'Escape');
    await poll(
      () => findWindows('Save'),
      (ids) => ids.length === 0,
    );
    await new Promise((done) => setTimeout(done, 500));
    expect(readdirSync(downloads)).toEqual(['build.zip']);
  });

  it('reveals a file by opening its folder when no file manager is on the session bus', async () => {
    await host.run(`await window.__OSTREL_BRIDGE__.invoke('reveal', { paths: [args[0]] })`, join(files, 'project.json'));
    const log = await poll(
      () => readFileSync(opened, 'utf8'),
      (t) => t.trim().endsWith(files),
    );
    // GIO hands a local folder to the handler as a path.
    expect(log.trim().split('\n').at(-1)).toBe(files);
  });
});
