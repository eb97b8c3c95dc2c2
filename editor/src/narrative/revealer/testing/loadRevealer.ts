import { revealerScript } from '../../../build/revealerScript';
import type { Revealer } from '../../../../../runtime-templates/api/runtime';
import { runtimeEmitter } from '../../../../../runtime-templates/testing/runtimeGlobals';

export type { RevealControl, RevealerEvent } from '../../../../../runtime-templates/api/runtime';

/**
 * Runs the built revealer.js in the current (happy-dom) page with the runtime's own listener lists
 * and stand-ins for the rest of the core and the managers. Every call the stand-ins receive is
 * written to `calls`, as one readable line each.
 */
export function loadRevealer(chapters: Record<string, unknown> = {}) {
  const calls: string[] = [];
  const variables = new Map<string, unknown>();
  const line = (name: string, args: unknown[]) =>
    calls.push(`${name} ${args.map((a) => (a instanceof Error ? a.message : (JSON.stringify(a) ?? 'undefined'))).join(' ')}`);
  const globals = {
    createEmitter: runtimeEmitter(),
    Store: {
      Get: (key: string) => variables.get(key),
      Set: (key: string, value: unknown) => {
        line('Store.Set', [key, value]);
        variables.set(key, value);
      },
    },
    Assets: {
      LoadFile: async (key: string, kind: string) => {
        if (kind === 'chapter' && key in chapters) return chapters[key];
        throw new Error(`Asset "${key}" (${kind}) not found in manifest`);
      },
      LodeFileFromURL: async (url: string) => {
        const normalised = url.toLowerCase().replaceAll(' ', '_');
        if (normalised in chapters) return chapters[normalised];
        throw new Error(`HTTP 404 loading "${normalised}"`);
      },
    },
    log: (...args: unknown[]) => line('log', args),
    logWarning: (...args: unknown[]) => line('logWarning', args),
    logError: (...args: unknown[]) => line('logError', args),
    SceneManager: { SwitchScene: (...args: unknown[]) => line('SwitchScene', args) },
    AudioManager: Object.fromEntries(
      ['PlayMusic', 'StopMusic', 'PlayAmbient', 'StopAmbient', 'PlaySFX', 'PlayVoice'].map((name) => [
        name,
        (...args: unknown[]) => line(name, args),
      ]),
    ),
  };
  const names = Object.keys(globals);
  const factory = new Function(...names, `${revealerScript()}\nreturn Revealer;`);
  const revealer = factory(...names.map((name) => globals[name as keyof typeof globals])) as Revealer;
  return { revealer, calls, variables };
}
