import { describe, expect, it } from 'vitest';
import { settingsFormDefaults } from './settingsForm';
import { projectSettingsSchema, readSetting, settingDefault } from './settingsSchema';

const reading =
  (stored: Record<string, unknown>) =>
  <T>(key: string, fallback: T): T =>
    (stored[key] ?? fallback) as T;

describe('project settings schema', () => {
  it('lays scenes out at 1280×720 and runs a game without a size at 1024×768', () => {
    const size = (reader: 'editor' | 'build') => [settingDefault('display.width', reader), settingDefault('display.height', reader)];
    expect([size('editor'), size('build')]).toEqual([
      [1280, 720],
      [1024, 768],
    ]);
    expect([settingDefault('project.version'), settingDefault('project.version', 'build')]).toEqual(['1.0.0', '0.0.0']);
  });

  // The build window and the build read the same stored value; they must not disagree on what it means.
  it.each([
    ['build.minify', undefined, true, true],
    ['build.minify', null, true, true],
    ['build.minify', false, false, false],
    ['build.minify', true, true, true],
    ['build.minify', 'false', true, true],
    ['build.minify', 0, true, true],
    ['build.buildType', 'dev', 'dev', 'dev'],
    ['build.buildType', 'DEV', 'prod', 'prod'],
    ['build.buildType', 7, 'prod', 'prod'],
    ['display.width', '800', 1280, 1024],
    ['display.width', 800, 800, 800],
    ['build.splashScreens', {}, [], []],
    ['story.autoLinkType', 'option', 'option', 'option'],
    ['story.autoLinkType', 'goto', 'link', 'link'],
  ] as const)('reads %s stored as %j as %j in the editor and %j in the build', (key, stored, editor, build) => {
    const read = reading({ [key]: stored });
    expect([readSetting(read, key, 'editor'), readSetting(read, key, 'build')]).toEqual([editor, build]);
  });

  it('shows every key with a default in the settings window but the version stamp', () => {
    const hidden = Object.keys(projectSettingsSchema).filter((key) => !(key in settingsFormDefaults()));
    expect(hidden).toEqual(['project.ostrelVersion']);
    expect(settingsFormDefaults()).toMatchObject({
      'display.width': 1280,
      'contentWarnings.horror.bodyHorror': false,
      'modules.narrative': true,
      'modules.3d': false,
    });
  });
});
