// A character file (".oxch"): the document as the editor holds it, the conversion of older and
// hand-written files on opening, and the field order it is written in.

export const propertyTypes = ['string', 'number', 'file'] as const;
export type PropertyType = (typeof propertyTypes)[number];

export interface CharacterProperty {
  type: PropertyType;
  /** A file's value is a project path; an emptied number is empty text. */
  value: string | number;
}

export type PropertyMap = Readonly<Record<string, CharacterProperty>>;

export interface CharacterVariant {
  /** Project path of the variant's picture; empty for none. */
  image: string;
  properties: PropertyMap;
}

/** Empty `image` and `idleSubScene` mean none; they are left out of the file. */
export interface CharacterDoc {
  key: string;
  name: string;
  description: string;
  image: string;
  idleSubScene: string;
  tags: readonly string[];
  variants: Readonly<Record<string, CharacterVariant>>;
  properties: PropertyMap;
}

export const MAX_KEY_LENGTH = 20;
export const MAX_TAG_LENGTH = 30;

type Loose = Record<string, unknown>;
const isObject = (value: unknown): value is Loose => typeof value === 'object' && value !== null && !Array.isArray(value);
const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** A property as stored, or a bare value of an older file: numbers stay numbers, the rest is text. */
function readProperty(raw: unknown): CharacterProperty {
  const given = isObject(raw) && 'value' in raw ? raw : { value: raw };
  const value = given.value;
  const stored = typeof value === 'number' || typeof value === 'string' ? value : value == null ? '' : JSON.stringify(value);
  const type = propertyTypes.find((known) => known === given.type) ?? (typeof stored === 'number' ? 'number' : 'string');
  return { type, value: stored };
}

function readProperties(raw: unknown): PropertyMap {
  if (!isObject(raw)) return {};
  return Object.fromEntries(Object.entries(raw).map(([key, value]) => [key, readProperty(value)]));
}

/** A variant as stored, or an older file's plain string, which is its picture. */
function readVariant(raw: unknown): CharacterVariant {
  if (typeof raw === 'string') return { image: raw, properties: {} };
  if (!isObject(raw)) return { image: '', properties: {} };
  return { image: text(raw.image), properties: readProperties(raw.properties) };
}

/**
 * The document a file's JSON holds, older forms converted: `emotes` for absent `variants`,
 * `idleImage` for `image`, bare property values, non-string tags dropped, missing texts empty.
 * Throws for JSON that is not an object, which the editor treats as an unreadable file.
 */
export function readCharacter(raw: unknown): CharacterDoc {
  if (!isObject(raw)) throw new Error('A character file must hold one JSON object.');
  const variants = isObject(raw.variants) ? raw.variants : 'variants' in raw ? {} : isObject(raw.emotes) ? raw.emotes : {};
  return {
    key: text(raw.key),
    name: text(raw.name),
    description: text(raw.description),
    image: text(raw.image) || text(raw.idleImage),
    idleSubScene: text(raw.idleSubScene),
    tags: Array.isArray(raw.tags) ? raw.tags.filter((tag): tag is string => typeof tag === 'string') : [],
    variants: Object.fromEntries(Object.entries(variants).map(([name, variant]) => [name, readVariant(variant)])),
    properties: readProperties(raw.properties),
  };
}

/** What an unreadable file shows: its base name as the key, and as a name in words ("old_sailor" → "Old Sailor"). */
export function defaultCharacter(baseName: string): CharacterDoc {
  const name = baseName.replace(/_/g, ' ').replace(/(^|\s)(\S)/g, (_match, space: string, first: string) => space + first.toUpperCase());
  return { key: baseName, name, description: '', image: '', idleSubScene: '', tags: [], variants: {}, properties: {} };
}

/** The file's content, in the order the fields are written; pictures and sub-scene only when set. */
export function writeCharacter(doc: CharacterDoc): Record<string, unknown> {
  const file: Record<string, unknown> = { key: doc.key, name: doc.name, description: doc.description };
  if (doc.image) file.image = doc.image;
  if (doc.idleSubScene) file.idleSubScene = doc.idleSubScene;
  file.tags = [...doc.tags];
  file.variants = Object.fromEntries(
    Object.entries(doc.variants).map(([name, variant]) => [
      name,
      variant.image ? { image: variant.image, properties: { ...variant.properties } } : { properties: { ...variant.properties } },
    ]),
  );
  file.properties = { ...doc.properties };
  return file;
}

/** A key as typed becomes: lower case, white-space runs as "_", only a-z, 0-9, "_" and "-", at most 20. */
export function normaliseKey(typed: string): string {
  return typed
    .toLowerCase()
    .replace(/\s+/g, '_')
    .replace(/[^a-z0-9_-]/g, '')
    .slice(0, MAX_KEY_LENGTH);
}

/** A tag as typed becomes: trimmed, lower case, white-space runs as "_", at most 30 characters. */
export function normaliseTag(typed: string): string {
  return typed.trim().toLowerCase().replace(/\s+/g, '_').slice(0, MAX_TAG_LENGTH);
}

/** The registry's `props.key` and `props.variants` for the document, or null when the entry already has them. */
export function registryPropsUpdate(
  props: Readonly<Record<string, unknown>>,
  doc: CharacterDoc,
): { key: string; variants: string[] } | null {
  const names = Object.keys(doc.variants);
  const stored = Array.isArray(props.variants) ? props.variants : [];
  const same = props.key === doc.key && stored.length === names.length && names.every((name, index) => stored[index] === name);
  return same ? null : { key: doc.key, variants: names };
}
