// The credits record a pack carries in its folder ("credits.oxcd"): who made the content, under
// which licence, and when the record was first made. Read strictly on import (a wrong type names
// its field) and leniently on export (the author's dialog starts from whatever is usable).
import { KeyedError } from '../../project/keyedError';

export const creditsFileName = 'credits.oxcd';
/** A pack's file extension, as the file chooser and the download name use it. */
export const packExtension = 'ox-pack';

export interface PackCredits {
  version: number;
  name: string;
  author: string;
  packVersion: string;
  license: string;
  description: string;
  website: string;
  contactEmail: string;
  tags: string[];
  credits: string;
  generativeAIUsed: boolean;
  /** Milliseconds since the epoch when the record was first made; kept on later exports. */
  created: number;
}

type FieldKind = 'number' | 'string' | 'boolean' | 'strings';

/** Every field with its kind, in the file's order. */
const fields: Record<keyof PackCredits, FieldKind> = {
  version: 'number',
  name: 'string',
  author: 'string',
  packVersion: 'string',
  license: 'string',
  description: 'string',
  website: 'string',
  contactEmail: 'string',
  tags: 'strings',
  credits: 'string',
  generativeAIUsed: 'boolean',
  created: 'number',
};

export function defaultCredits(now: number): PackCredits {
  return {
    version: 1,
    name: '',
    author: '',
    packVersion: '1.0.0',
    license: '',
    description: '',
    website: '',
    contactEmail: '',
    tags: [],
    credits: '',
    generativeAIUsed: false,
    created: now,
  };
}

function fits(kind: FieldKind, value: unknown): boolean {
  switch (kind) {
    case 'number':
      return typeof value === 'number' && Number.isFinite(value);
    case 'strings':
      return Array.isArray(value) && value.every((tag) => typeof tag === 'string');
    default:
      return typeof value === kind;
  }
}

/** A credits file that is not JSON, or whose field has the wrong type (`field` set). */
export class CreditsError extends KeyedError {
  override name = 'CreditsError';
  constructor(readonly field: keyof PackCredits | null) {
    super(
      field
        ? { key: 'packs.errors.creditsField', values: { field, kind: fields[field] } }
        : { key: 'packs.errors.creditsUnreadable' },
      field ? `credits.oxcd: "${field}" must be of type ${fields[field]}.` : 'credits.oxcd is not a JSON object.',
    );
  }
}

function parsedObject(text: string): Record<string, unknown> {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new CreditsError(null);
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) throw new CreditsError(null);
  return parsed as Record<string, unknown>;
}

/**
 * The record a pack carries: absent fields take their defaults, a field of the wrong type is
 * refused by name. Fields this editor does not know are left out.
 */
export function parseCredits(text: string, now: number): PackCredits {
  const raw = parsedObject(text);
  const record = defaultCredits(now);
  for (const [field, kind] of Object.entries(fields) as [keyof PackCredits, FieldKind][]) {
    if (!(field in raw)) continue;
    if (!fits(kind, raw[field])) throw new CreditsError(field);
    (record as unknown as Record<string, unknown>)[field] = field === 'tags' ? [...(raw[field] as string[])] : raw[field];
  }
  return record;
}

/** What the project proposes for a folder without a record of its own. */
export interface CreditsProposal {
  folderName: string;
  author: string;
  generativeAIUsed: boolean;
}

/**
 * Where the export dialog starts: the folder's record over the defaults, its unusable fields
 * dropped; without a readable record, the project's proposal. `created` is the record's own
 * when it has one, so every later export keeps the first export's time.
 */
export function creditsForDialog(existing: string | null, proposal: CreditsProposal, now: number): PackCredits {
  const fresh = { ...defaultCredits(now), name: proposal.folderName, author: proposal.author, generativeAIUsed: proposal.generativeAIUsed };
  if (existing === null) return fresh;
  let raw: Record<string, unknown>;
  try {
    raw = parsedObject(existing);
  } catch {
    return fresh;
  }
  const record = defaultCredits(now);
  for (const [field, kind] of Object.entries(fields) as [keyof PackCredits, FieldKind][]) {
    if (field in raw && fits(kind, raw[field])) (record as unknown as Record<string, unknown>)[field] = raw[field];
  }
  return record;
}

/** The tag text of the dialog split at commas, each tag trimmed, empty ones dropped. */
export function splitTags(text: string): string[] {
  return text
    .split(',')
    .map((tag) => tag.trim())
    .filter((tag) => tag !== '');
}

export const joinTags = (tags: readonly string[]) => tags.join(', ');

/** The file's text: JSON indented by two spaces, fields in the record's order. */
export function creditsText(record: PackCredits): string {
  const ordered = Object.fromEntries(Object.keys(fields).map((field) => [field, record[field as keyof PackCredits]]));
  return `${JSON.stringify(ordered, null, 2)}\n`;
}
