import { afterEach, describe, expect, it, vi } from 'vitest';
import type { BuildLogLevel } from '../buildTypes';
import { templateOutputs } from '../templates/templateSet';
import { GameArchive } from './buildContext';
import { writeTemplates } from './writeTemplates';

afterEach(() => vi.restoreAllMocks());

describe('writing the runtime templates', () => {
  it('reports a placeholder without a value as a warning of the build, before its file, and prints nothing itself', async () => {
    const printed = (['log', 'info', 'warn', 'error'] as const).map((method) => vi.spyOn(console, method).mockImplementation(() => {}));
    const logs: [BuildLogLevel, string][] = [];
    const log = (level: BuildLogLevel, message: string) => logs.push([level, message]);
    const templates = Object.fromEntries(templateOutputs.map(({ template }) => [template, `/* ${template} */`]));
    templates['runtime.js'] = 'start(@@GAME@@, "@@NOPE@@");';

    const archive = new GameArchive('', log);
    await writeTemplates(archive, templates, { 'runtime.js': { GAME: '"demo"' } }, { narrative: false, '3d': false, spine: false }, null, log);

    const written = new TextDecoder().decode(archive.files.find((file) => file.path === 'runtime.js')!.content as Uint8Array);
    expect(written).toBe('start("demo", "");');
    const runtimeLines = logs.filter(([, message]) => message.includes('runtime.js'));
    expect(runtimeLines).toEqual([
      ['warn', 'Unresolved token @@NOPE@@ in "runtime.js"'],
      ['info', 'runtime.js template → runtime.js'],
    ]);
    expect(logs.filter(([level]) => level === 'warn')).toHaveLength(1);
    for (const spy of printed) expect(spy).not.toHaveBeenCalled();
  });
});
