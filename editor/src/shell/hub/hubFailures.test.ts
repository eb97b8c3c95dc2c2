import { describe, expect, it } from 'vitest';
import { createShellI18n } from '../i18n';
import { failureMessage, HubError } from '../../project/hub/hubProjects';

describe('hub failures', () => {
  it.each([
    ['en', '"Story.ostrel" is not a project archive: it needs "project.json" and an "assets" folder.'],
    ['fr', "« Story.ostrel » n'est pas une archive de projet : il lui faut « project.json » et un dossier « assets »."],
    ['ja', '「Story.ostrel」はプロジェクトアーカイブではありません: 「project.json」と「assets」フォルダーが必要です。'],
  ])('are shown in the interface language (%s)', (locale, shown) => {
    const { t } = createShellI18n(locale).global;
    const failure = new HubError({ key: 'hub.errors.notProject', values: { file: 'Story.ostrel' } });
    expect(failureMessage(failure, t)).toBe(shown);
    // Failures from elsewhere keep their own message.
    expect(failureMessage(new Error('disk full'), t)).toBe('disk full');
  });
});
