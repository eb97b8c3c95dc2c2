import { describe, expect, it } from 'vitest';
import { entryActions } from './menuPlan';

const file = (path: string) => ({ fullPath: path.split('/'), kind: 'file' as const });
const folder = (path: string) => ({ fullPath: path.split('/'), kind: 'directory' as const });

describe('entry menu actions', () => {
  it.each([
    ['one file', [file('assets/a.png')], false, ['open', 'editAsText', 'duplicate', 'rename', 'download', 'delete']],
    ['one folder on the desktop', [folder('assets/x')], true, ['open', 'rename', 'download', 'exportPack', 'openLocation', 'delete']],
    ['several entries', [file('assets/a.png'), folder('assets/x')], true, ['download', 'delete']],
    ['the "assets" folder', [folder('assets')], true, ['open', 'rename', 'download', 'exportPack', 'openLocation']],
    ['a selection holding "assets"', [folder('assets'), file('a.txt')], false, ['download']],
    ['a folder named "assets" deeper down', [folder('assets/assets')], false, ['open', 'rename', 'download', 'exportPack', 'delete']],
  ])('%s', (_, selection, canReveal, expected) => expect(entryActions(selection, { canReveal })).toEqual(expected));
});
