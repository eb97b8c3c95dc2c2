import { projectSettingsSchema } from './settingsSchema';

/** Every key the settings window edits, with the default it shows when the project has none. */
export function settingsFormDefaults(): Record<string, unknown> {
  const defaults: Record<string, unknown> = {};
  for (const [key, setting] of Object.entries(projectSettingsSchema)) if (setting.inWindow) defaults[key] = jsonCopy(setting.editor);
  return defaults;
}

/** A deep copy of a JSON value (also of reactive proxies, which structuredClone refuses). */
export function jsonCopy<T>(value: T): T {
  return value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T);
}

/** The keys whose values differ from what the window loaded: the only ones it writes back. */
export function changedSettings(loaded: Record<string, unknown>, edited: Record<string, unknown>): Record<string, unknown> {
  const changed: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(edited)) {
    if (JSON.stringify(value) !== JSON.stringify(loaded[key])) changed[key] = jsonCopy(value);
  }
  return changed;
}

export const resolutionPresets = [
  { id: '1280x720', label: '1280×720 (HD)', width: 1280, height: 720 },
  { id: '1920x1080', label: '1920×1080 (Full HD)', width: 1920, height: 1080 },
  { id: '800x600', label: '800×600', width: 800, height: 600 },
  { id: '1024x576', label: '1024×576', width: 1024, height: 576 },
] as const;

export const customResolution = 'custom';
export const resolutionLimits = { width: [320, 3840], height: [240, 2160] } as const;

/** A value the window cannot save, with the tab that shows it and the message for beside the field. */
export interface SettingProblem {
  key: string;
  tab: string;
  messageKey: string;
  values: Record<string, unknown>;
}

// A custom stage size outside these bounds would be saved and then break every scene laid out on it.
const limitedSettings = [
  { key: 'display.width', tab: 'display', messageKey: 'projectSettings.display.widthRange', limits: resolutionLimits.width },
  { key: 'display.height', tab: 'display', messageKey: 'projectSettings.display.heightRange', limits: resolutionLimits.height },
] as const;

/** Every value of the form that may not be saved as it stands. */
export function settingsProblems(edited: Record<string, unknown>): SettingProblem[] {
  return limitedSettings
    .filter(({ key, limits: [min, max] }) => {
      const value = edited[key];
      return !(typeof value === 'number' && Number.isInteger(value) && value >= min && value <= max);
    })
    .map(({ key, tab, messageKey, limits: [min, max] }) => ({ key, tab, messageKey, values: { min, max } }));
}

/** What a save writes (only the changed keys), or why it is refused: then nothing is written. */
export function settingsToSave(
  loaded: Record<string, unknown>,
  edited: Record<string, unknown>,
): { values: Record<string, unknown> } | { problems: SettingProblem[] } {
  const problems = settingsProblems(edited);
  return problems.length ? { problems } : { values: changedSettings(loaded, edited) };
}

/** The preset whose size equals the stored one, else "custom". */
export function presetFor(width: unknown, height: unknown): string {
  return resolutionPresets.find((p) => p.width === width && p.height === height)?.id ?? customResolution;
}
