import { describe, expect, it } from 'vitest';
import { newEntry } from '../../../project/registry/registry';
import { fontGroups, variantOf, variantsText } from './installed';

describe('font variants', () => {
  it.each([
    ['Lora-400', '400'],
    ['Lora-700italic', '700i'],
    ['Lora-300ITALIC', '300i'],
    ['Lora', '400'],
    ['Lora-Bold', '400'],
    ['Open-Sans-600', '600'],
  ])('%s is %s', (name, variant) => expect(variantOf(name)).toBe(variant));

  it('de-duplicates and sorts by weight, upright first', () => {
    expect(variantsText(['Lora-700italic', 'Lora-700', 'Lora', 'Lora-400', 'Lora-100'])).toBe('100, 400, 700, 700i');
  });
});

it('groups fonts by their folder, and a font outside any folder by its name', () => {
  const entries = [
    'assets/fonts/Lora/Lora-700italic.woff2',
    'assets/fonts/Lora/Lora-400.woff2',
    'assets/Loose-300.ttf',
    'assets/fonts/Lora/Lora-700.woff2',
    'assets/fonts/Cinzel/Cinzel-600.woff2',
  ].map((path) => newEntry(path.split('/')));
  expect(fontGroups(entries).map(({ name, folder, family, variants }) => ({ name, folder: folder.join('/'), family, variants }))).toEqual([
    { name: 'Lora', folder: 'assets/fonts/Lora', family: 'Lora-700italic', variants: '400, 700, 700i' },
    { name: 'Loose-300', folder: 'assets', family: 'Loose-300', variants: '300' },
    { name: 'Cinzel', folder: 'assets/fonts/Cinzel', family: 'Cinzel-600', variants: '600' },
  ]);
});
