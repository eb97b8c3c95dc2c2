import { effectScope, reactive } from 'vue';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { BuildLogRecord, BuildRequest, BuildResult, BuildSource } from '../buildTypes';
import { logDisplayMessage, logLine, logText } from './buildLog';
import english from '../../shell/locales/en.json';
import { buildTargets } from '../buildTypes';
import { standaloneShells } from '../pipeline/standaloneShell';
import { initialTarget, targetTextKey, useBuildPanel, type BuildPanelProject } from './useBuildPanel';

const at = (h: number, m: number, s: number) => new Date(2026, 11, 15, h, m, s).getTime();

describe('build log lines', () => {
  it.each([
    ['step', '── Initialising build ──', '[09:05:03] ── ── Initialising build ──'],
    ['info', 'Target:  html-basic', '[09:05:03]   Target:  html-basic'],
    ['warn', 'Could not read assets/a.png, skipping', '[09:05:03] ! Could not read assets/a.png, skipping'],
    ['error', 'Build failed: boom', '[09:05:03] ✗ Build failed: boom'],
    ['success', 'Build complete - 12.5 KB', '[09:05:03] ✓ Build complete - 12.5 KB'],
  ] as const)('marks %s records', (level, message, line) => {
    expect(logLine({ level, message, time: at(9, 5, 3) })).toBe(line);
  });

  it('copies every record as one line, in order, with local zero-padded times', () => {
    const records: BuildLogRecord[] = [
      { level: 'step', message: '── Compressing ──', time: at(0, 0, 9) },
      { level: 'success', message: 'Build complete - 1.0 KB', time: at(23, 59, 59) },
    ];
    expect(logText(records)).toBe('[00:00:09] ── ── Compressing ──\n[23:59:59] ✓ Build complete - 1.0 KB');
    expect(logText([])).toBe('');
  });
});

describe('build log lines in the window', () => {
  // Shown with "·" for a non-breaking space and "|" for a break opportunity after a "/".
  it.each([
    ['  + assets/a long folder/Logo.png', '··+·assets/|a long folder/|Logo.png'],
    ['main_menu.oxsc → assets/scenes/main_menu.js', 'main_menu.oxsc →·assets/|scenes/|main_menu.js'],
    ['Build complete - 12.5 KB', 'Build complete - 12.5 KB'],
  ])('keeps the sign with its path in %j', (message, shown) => {
    expect(logDisplayMessage(message).replace(/\u00a0/g, '·').replace(/\u200b/g, '|')).toBe(shown);
  });
});

describe('build targets in the window', () => {
  it('shows every target under the English label and description it is defined with, and why it is unavailable', () => {
    for (const target of buildTargets) {
      const texts = targetTextKey(target.id)
        .split('.')
        .reduce<unknown>((table, key) => (table as Record<string, unknown> | undefined)?.[key], english);
      expect(texts).toEqual({
        label: target.label,
        description: target.description,
        ...(target.available ? {} : { unavailable: expect.stringMatching(/\S/) }),
      });
    }
  });

  it('offers as available exactly the targets whose build can finish', () => {
    const available = Object.fromEntries(buildTargets.map((target) => [target.id, target.available]));
    expect(available).toEqual({ 'html-basic': true, 'standalone-mac': false, 'standalone-windows': false, 'standalone-linux': false });
    // A target whose player program is not carried must not be offered.
    for (const id of Object.keys(standaloneShells)) expect(available[id]).toBe(false);
  });

  it.each([
    // A Mac is not offered the Mac App, which this edition cannot package.
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_4) AppleWebKit/605.1.15', 'html-basic'],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/120', 'html-basic'],
    // No target is chosen by a Windows agent: only "Mac" is recognised.
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'html-basic'],
    ['', 'html-basic'],
  ])('starts on the target for %s: %s', (agent, target) => {
    expect(initialTarget(agent)).toBe(target);
  });
});

/** A project store stand-in holding settings in memory. */
function fakeProject(settings: Record<string, unknown> = {}, name = 'Harbour Tale') {
  const source: BuildSource = { readText: async () => null, readBytes: async () => null };
  const backend = { buildSource: () => source };
  const project: BuildPanelProject & { settings: Record<string, unknown>; isProjectLoaded: boolean } = reactive({
    isProjectLoaded: true,
    projectName: name,
    backend,
    settings,
    readProjectSettings<T>(key: string, fallback: T): T {
      return (key in this.settings ? this.settings[key] : fallback) as T;
    },
    async writeProjectSettings(values: Record<string, unknown>) {
      Object.assign(this.settings, values);
    },
  });
  return { project, source };
}

/** A build whose end the test decides, recording the requests it got. */
function controlledBuild() {
  const requests: BuildRequest[] = [];
  let finish: (result: BuildResult) => void = () => undefined;
  const build = vi.fn((request: BuildRequest) => {
    requests.push(request);
    return new Promise<BuildResult>((resolve) => {
      finish = resolve;
    });
  });
  return { build, requests, finish: (result: BuildResult) => finish(result) };
}

function panelFor(project: BuildPanelProject, build: (request: BuildRequest) => Promise<BuildResult>) {
  const save = vi.fn();
  const copy = vi.fn(async () => undefined);
  const scope = effectScope();
  const panel = scope.run(() => useBuildPanel({ project, build, save, copy, userAgent: 'X11; Linux' }))!;
  return { panel, save, copy, scope };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('the build panel', () => {
  afterEach(() => vi.useRealTimers());

  it('starts from the project settings and writes them back before building', async () => {
    const { project } = fakeProject({ 'build.buildType': 'dev', 'build.minify': false });
    const { build, finish } = controlledBuild();
    const { panel } = panelFor(project, build);
    expect([panel.mode.value, panel.minify.value, panel.targetId.value]).toEqual(['dev', false, 'html-basic']);

    panel.mode.value = 'prod';
    panel.minify.value = true;
    const running = panel.run();
    await flush();
    expect(project.readProjectSettings('build.buildType', '')).toBe('prod');
    expect(project.readProjectSettings('build.minify', false)).toBe(true);
    finish({ ok: true, blob: new Blob(['zip']) });
    await running;
  });

  it('runs a build: building with progress and log, then done with the archive to download', async () => {
    const { project, source } = fakeProject();
    const { build, requests, finish } = controlledBuild();
    const { panel, save } = panelFor(project, build);
    expect([panel.status.value, panel.showProgress.value]).toEqual(['idle', false]);

    panel.targetId.value = 'standalone-windows';
    const running = panel.run();
    await flush();
    expect(panel.status.value).toBe('building');
    expect(panel.showProgress.value).toBe(true);
    expect(requests[0]).toMatchObject({ targetId: 'standalone-windows', source, projectName: 'Harbour Tale' });

    // A second press while building starts nothing.
    await panel.run();
    expect(build).toHaveBeenCalledTimes(1);

    requests[0]!.onProgress!(5);
    requests[0]!.onLog!({ level: 'step', message: '── Initialising build ──', time: 0 });
    expect([panel.progress.value, panel.log.value.length]).toEqual([5, 1]);

    const blob = new Blob(['zip bytes']);
    requests[0]!.onProgress!(100);
    finish({ ok: true, blob });
    await running;
    expect([panel.status.value, panel.archive.value, panel.error.value]).toEqual(['done', blob, null]);

    panel.download();
    expect(save).toHaveBeenCalledWith(blob, 'Harbour Tale_build.zip');
  });

  it('names the archive and the request "project" when the project has no name', async () => {
    const { project } = fakeProject({}, '');
    const { panel, save } = panelFor(project, async (request) => {
      expect(request.projectName).toBe('project');
      return { ok: true, blob: new Blob(['z']) };
    });
    await panel.run();
    panel.download();
    expect(save.mock.calls[0]![1]).toBe('project_build.zip');
  });

  it.each([
    ['a failure with its message', async () => ({ ok: false, error: 'No start scene configured' }) as BuildResult, { message: 'No start scene configured' }],
    ['a failure without a message', async () => ({ ok: false, error: '' }) as BuildResult, { key: 'buildWindow.failed' }],
    ['a build that throws', async (): Promise<BuildResult> => { throw new Error('disk gone'); }, { message: 'disk gone' }],
  ])('shows %s as an error', async (_, build, shown) => {
    const { project } = fakeProject();
    const { panel } = panelFor(project, build);
    await panel.run();
    expect([panel.status.value, panel.error.value, panel.archive.value]).toEqual(['error', shown, null]);
  });

  it('refuses to build with no project open, without touching settings', async () => {
    const { project } = fakeProject();
    project.isProjectLoaded = false;
    const build = vi.fn();
    const { panel } = panelFor(project, build);
    await panel.run();
    expect([panel.status.value, panel.error.value]).toEqual(['error', { key: 'buildWindow.noProject' }]);
    expect(build).not.toHaveBeenCalled();
    expect(project.settings).toEqual({});
  });

  it('keeps the last log until the next build starts, which clears log, progress and error', async () => {
    const { project } = fakeProject();
    const { build, requests, finish } = controlledBuild();
    const { panel } = panelFor(project, build);
    let running = panel.run();
    await flush();
    requests[0]!.onLog!({ level: 'error', message: 'Build failed: x', time: 0 });
    requests[0]!.onProgress!(25);
    finish({ ok: false, error: 'x' });
    await running;
    expect([panel.log.value.length, panel.progress.value, panel.showProgress.value]).toEqual([1, 25, true]);

    running = panel.run();
    await flush();
    expect([panel.status.value, panel.log.value, panel.progress.value, panel.error.value]).toEqual(['building', [], 0, null]);
    finish({ ok: true, blob: new Blob([]) });
    await running;
  });

  it('copies the log and confirms for two seconds', async () => {
    vi.useFakeTimers();
    const { project } = fakeProject();
    const { panel, copy, scope } = panelFor(project, async (request) => {
      request.onLog!({ level: 'success', message: 'Build complete - 1.0 KB', time: at(10, 0, 0) });
      return { ok: true, blob: new Blob([]) };
    });
    await panel.run();
    await panel.copyLog();
    expect(copy).toHaveBeenCalledWith('[10:00:00] ✓ Build complete - 1.0 KB');
    expect(panel.copied.value).toBe(true);
    vi.advanceTimersByTime(1999);
    expect(panel.copied.value).toBe(true);
    vi.advanceTimersByTime(1);
    expect(panel.copied.value).toBe(false);
    scope.stop();
  });
});
