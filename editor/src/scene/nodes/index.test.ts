import { parse } from 'acorn';
import { describe, expect, it } from 'vitest';
import en from '../../shell/locales/en.json';
import { sceneBuilder } from '../compiler/sceneBuilder';
import { makeNode, newSceneDocument } from '../document/sceneDocument';
import { plainCompiler } from './descriptor';
import { nodeDescriptors } from '.';

const hooks = Object.keys(plainCompiler);
const hasText = (key: string) =>
  typeof key.split('.').reduce<unknown>((table, part) => (table as Record<string, unknown>)?.[part], en) === 'string';
const types = Object.keys(nodeDescriptors) as (keyof typeof nodeDescriptors)[];

describe('node types', () => {
  it.each(types)('%s has every hook, its texts, and fields that fit its defaults', (type) => {
    const descriptor = nodeDescriptors[type];
    expect(descriptor.type).toBe(type);
    expect(hooks.filter((hook) => typeof (descriptor.compiler as unknown as Record<string, unknown>)[hook] !== 'function')).toEqual([]);
    const fields = descriptor.fields as readonly {
      key: string;
      labelKey: string;
      min?: number;
      max?: number;
      options?: readonly { value: unknown; labelKey?: string }[];
      when?: { key: string };
    }[];
    const texts = [
      descriptor.labelKey,
      ...fields.flatMap((field) => [field.labelKey, ...(field.options ?? []).flatMap((option) => option.labelKey ?? [])]),
    ];
    expect(texts.filter((key) => !hasText(key))).toEqual([]);
    const defaults = descriptor.defaults() as Record<string, unknown>;
    expect(descriptor.defaults()).not.toBe(defaults);
    for (const field of fields) {
      const value = defaults[field.key];
      if (field.when)
        expect(
          fields.map((other) => other.key),
          `${field.key} depends on`,
        ).toContain(field.when.key);
      if (value === undefined) continue;
      if (field.min !== undefined) expect(value, field.key).toBeGreaterThanOrEqual(field.min);
      if (field.max !== undefined) expect(value, field.key).toBeLessThanOrEqual(field.max);
      if (field.options)
        expect(
          field.options.map((option) => option.value),
          field.key,
        ).toContain(value);
    }
  });

  it.each([
    [false, false],
    [true, true],
  ])('a scene holding a new node of every type compiles to a script that parses (3D %s, Spine %s)', (include3d, includeSpine) => {
    const doc = newSceneDocument('All');
    for (const type of types) doc.root.children.push(makeNode(type, doc.root));
    doc.root.children.find((node) => node.type === 'container')!.children.push(makeNode('text', doc.root));
    const code = sceneBuilder(doc.root, 'all', [], include3d, includeSpine);
    expect(() => parse(code, { ecmaVersion: 'latest' })).not.toThrow();
  });
});
