// "meta.json": who made the game, what it contains a warning about, and when it was built.

type Read = <T>(key: string, fallback: T) => T;

const contentWarnings = {
  sexual: ['sexualThemes', 'nudity', 'explicitSexualContent'],
  drugs: ['alcoholUse', 'drugUse'],
  violence: ['strongLanguage', 'graphicViolence', 'physicalAbuse', 'sexualAssaultReferences', 'stalking'],
  horror: ['generalHorror', 'psychologicalHorror', 'bodyHorror', 'disturbingImagery', 'bloodAndGore'],
  superNatural: ['supernaturalReferences'],
  mentalHealth: ['selfHarmReferences', 'suicideReferences'],
} as const;

const projectText = ['author', 'version', 'ostrelVersion', 'description', 'website', 'contactEmail', 'credits', 'tags'] as const;

/** The metadata object, fields in the order they are written; `read` gives a setting or its default. */
export function buildMeta(read: Read, builtAt: Date): Record<string, unknown> {
  const project: Record<string, unknown> = { name: read('name', '') };
  for (const field of projectText) project[field] = read(`project.${field}`, field === 'version' ? '1.0.0' : '');
  project.generativeAIUsed = read('project.generativeAIUsed', false);
  const warnings: Record<string, unknown> = { matureThemes: read('contentWarnings.matureThemes', false) };
  for (const [group, keys] of Object.entries(contentWarnings)) {
    warnings[group] = Object.fromEntries(keys.map((key) => [key, read(`contentWarnings.${group}.${key}`, false)]));
  }
  return { project, contentWarnings: warnings, build: { builtAt: builtAt.toISOString() } };
}
