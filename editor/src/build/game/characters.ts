// The game's character table: every character document under its key, with its file paths named
// as the built game names its assets.
import { assetPath } from '../../scene/compiler/emit';

type Json = Record<string, unknown>;

const isObject = (value: unknown): value is Json => typeof value === 'object' && value !== null && !Array.isArray(value);

function mapMembers(value: unknown, map: (member: unknown) => unknown): unknown {
  if (Array.isArray(value)) return value.map(map);
  if (isObject(value)) return Object.fromEntries(Object.entries(value).map(([name, member]) => [name, map(member)]));
  return value;
}

/** Properties of type "file" hold project paths. */
function withFileProperties(properties: unknown): unknown {
  return mapMembers(properties, (property) => (isObject(property) && property.type === 'file' && typeof property.value === 'string'
    ? { ...property, value: assetPath(property.value) }
    : property));
}

function withImage(record: Json): Json {
  return typeof record.image === 'string' ? { ...record, image: assetPath(record.image) } : record;
}

/** An older variant may be a bare image path. */
function normaliseVariant(variant: unknown): unknown {
  if (typeof variant === 'string') return assetPath(variant);
  if (!isObject(variant)) return variant;
  const result = withImage(variant);
  return 'properties' in result ? { ...result, properties: withFileProperties(result.properties) } : result;
}

/** The document as the game stores it; throws when it is not a character object. */
export function gameCharacter(document: unknown): Json {
  if (!isObject(document)) throw new Error('a character document must be a JSON object');
  const { emotes, ...rest } = document;
  const character = withImage(rest);
  if (typeof character.idleSubScene === 'string') character.idleSubScene = assetPath(character.idleSubScene);
  if ('properties' in character) character.properties = withFileProperties(character.properties);
  const variants = 'variants' in document ? document.variants : emotes;
  if (variants !== undefined) character.variants = mapMembers(variants, normaliseVariant);
  return character;
}

/** The key a character is filed under; a later document with the same key replaces an earlier one. */
export function characterKey(character: Json): string {
  return typeof character.key === 'string' ? character.key : String(character.key ?? '');
}
