// The core globals the managers lean on (logging and asset lookup), built to the core's
// contract so manager tests run without the rest of the runtime. The listener lists are the real
// ones, taken from the page's first script.
import applicationJs from '../managers/application.js?raw';

/** The runtime's own `createEmitter`, as application.js defines it. */
export function runtimeEmitter(): () => unknown {
  return new Function(`${applicationJs}\nreturn createEmitter;`)();
}

export interface ManifestEntry {
  name: string;
  key: string;
  path: string;
  kind: string;
  type?: string;
}

export function makeAssets(manifest: ManifestEntry[]) {
  const extraAssets: Record<string, Record<string, ManifestEntry>> = {};
  return {
    Get(key: unknown, kind?: string) {
      const text = String(key);
      if (kind && extraAssets[kind]?.[text]) return extraAssets[kind][text];
      return manifest.find((e) => (!kind || e.kind === kind) && (e.key === text || e.name === text)) ?? null;
    },
    Register(name: string, kind: string, data: ManifestEntry) {
      (extraAssets[kind] ??= {})[name] = data;
    },
  };
}

/** log, logWarning and logError that remember what they were given. */
export function recordingLog() {
  const lines: { level: string; args: unknown[] }[] = [];
  const at =
    (level: string) =>
    (...args: unknown[]) =>
      void lines.push({ level, args });
  return {
    lines,
    texts: (level: string) => lines.filter((l) => l.level === level).map((l) => l.args.join(' ')),
    globals: { log: at('log'), logWarning: at('warn'), logError: at('error') },
  };
}
