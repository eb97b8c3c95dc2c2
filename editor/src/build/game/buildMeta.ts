// "meta.json": who made the game, what it contains a warning about, and when it was built.
import { contentWarningGroups, projectSettingsSchema, warningKey } from '../../project/settings/settingsSchema';

type Read = <T>(key: string, fallback: T) => T;

const projectText = ['author', 'version', 'ostrelVersion', 'description', 'website', 'contactEmail', 'credits', 'tags'] as const;

// The file describes the project as its settings window shows it, so it falls back to the editor's defaults.
const fallback = (key: string): unknown => projectSettingsSchema[key]?.editor;

/** The metadata object, fields in the order they are written; `read` gives a setting or its default. */
export function buildMeta(read: Read, builtAt: Date): Record<string, unknown> {
  const project: Record<string, unknown> = { name: read('name', fallback('name')) };
  for (const field of projectText) project[field] = read(`project.${field}`, fallback(`project.${field}`));
  project.generativeAIUsed = read('project.generativeAIUsed', fallback('project.generativeAIUsed'));
  const warnings: Record<string, unknown> = { matureThemes: read('contentWarnings.matureThemes', fallback('contentWarnings.matureThemes')) };
  for (const { group, keys } of contentWarningGroups) {
    warnings[group] = Object.fromEntries(keys.map((key) => [key, read(warningKey(group, key), fallback(warningKey(group, key)))]));
  }
  return { project, contentWarnings: warnings, build: { builtAt: builtAt.toISOString() } };
}
