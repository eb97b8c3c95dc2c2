// The changes the character editor makes, as pure functions from document to document. Each
// returns the same document when nothing changes, so the history records no empty step.
import { normaliseTag, type CharacterDoc, type CharacterProperty, type PropertyMap, type PropertyType } from './characterDocument';

export type NameProblem = 'required' | 'taken';

/** Why a new property key, variant name or character key cannot be used, or null. */
export function nameProblem(name: string, taken: Iterable<string>): NameProblem | null {
  if (name === '') return 'required';
  for (const other of taken) if (other === name) return 'taken';
  return null;
}

/** Which property table an edit changes: the character's own (null) or a variant's. */
export type PropertyOwner = string | null;

export function propertiesOf(doc: CharacterDoc, owner: PropertyOwner): PropertyMap {
  return owner === null ? doc.properties : (doc.variants[owner]?.properties ?? {});
}

function withProperties(doc: CharacterDoc, owner: PropertyOwner, properties: PropertyMap): CharacterDoc {
  if (owner === null) return { ...doc, properties };
  const variant = doc.variants[owner];
  if (!variant) return doc;
  return { ...doc, variants: { ...doc.variants, [owner]: { ...variant, properties } } };
}

/** Adds a text property with an empty value; a key the table has already is left alone. */
export function addProperty(doc: CharacterDoc, owner: PropertyOwner, key: string): CharacterDoc {
  const properties = propertiesOf(doc, owner);
  if (nameProblem(key, Object.keys(properties))) return doc;
  return withProperties(doc, owner, { ...properties, [key]: { type: 'string', value: '' } });
}

export function removeProperty(doc: CharacterDoc, owner: PropertyOwner, key: string): CharacterDoc {
  const properties = propertiesOf(doc, owner);
  if (!Object.hasOwn(properties, key)) return doc;
  const next = { ...properties };
  delete next[key];
  return withProperties(doc, owner, next);
}

function withProperty(doc: CharacterDoc, owner: PropertyOwner, key: string, property: CharacterProperty): CharacterDoc {
  const properties = propertiesOf(doc, owner);
  const old = properties[key];
  if (!old || (old.type === property.type && old.value === property.value)) return doc;
  return withProperties(doc, owner, { ...properties, [key]: property });
}

/** A new type empties the value: a path is no number, and a number no path. */
export function setPropertyType(doc: CharacterDoc, owner: PropertyOwner, key: string, type: PropertyType): CharacterDoc {
  if (propertiesOf(doc, owner)[key]?.type === type) return doc;
  return withProperty(doc, owner, key, { type, value: '' });
}

/** Sets the value as typed: a number property stores a number, or empty text while its field is empty. */
export function setPropertyValue(doc: CharacterDoc, owner: PropertyOwner, key: string, typed: string): CharacterDoc {
  const old = propertiesOf(doc, owner)[key];
  if (!old) return doc;
  const number = Number(typed);
  const value = old.type === 'number' && typed.trim() !== '' && Number.isFinite(number) ? number : typed;
  return withProperty(doc, owner, key, { type: old.type, value });
}

export function addVariant(doc: CharacterDoc, name: string): CharacterDoc {
  if (nameProblem(name, Object.keys(doc.variants))) return doc;
  return { ...doc, variants: { ...doc.variants, [name]: { image: '', properties: {} } } };
}

export function removeVariant(doc: CharacterDoc, name: string): CharacterDoc {
  if (!Object.hasOwn(doc.variants, name)) return doc;
  const variants = { ...doc.variants };
  delete variants[name];
  return { ...doc, variants };
}

export function setVariantImage(doc: CharacterDoc, name: string, image: string): CharacterDoc {
  const variant = doc.variants[name];
  if (!variant || variant.image === image) return doc;
  return { ...doc, variants: { ...doc.variants, [name]: { ...variant, image } } };
}

/** Adds the tag as normalised, unless it comes out empty or is there already. */
export function addTag(doc: CharacterDoc, typed: string): CharacterDoc {
  const tag = normaliseTag(typed);
  if (tag === '' || doc.tags.includes(tag)) return doc;
  return { ...doc, tags: [...doc.tags, tag] };
}

export function removeTag(doc: CharacterDoc, tag: string): CharacterDoc {
  return doc.tags.includes(tag) ? { ...doc, tags: doc.tags.filter((other) => other !== tag) } : doc;
}

type TextField = 'name' | 'key' | 'description' | 'image' | 'idleSubScene';

export function setField(doc: CharacterDoc, field: TextField, value: string): CharacterDoc {
  return doc[field] === value ? doc : { ...doc, [field]: value };
}
