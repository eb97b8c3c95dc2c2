// The web-font service's families as the editor ships them ("catalogue.json", made by
// scripts/fontCatalogue.mjs), and the searches and addresses the fonts manager builds on them.

export const fontCategories = ['sans-serif', 'serif', 'display', 'handwriting', 'monospace'] as const;
export type FontCategory = (typeof fontCategories)[number];

export interface CatalogueFamily {
  family: string;
  category: FontCategory;
}

export type CatalogueData = Partial<Record<FontCategory, string[]>>;

/** The families in name order. */
export function catalogueOf(data: CatalogueData): CatalogueFamily[] {
  const families = fontCategories.flatMap((category) => (data[category] ?? []).map((family) => ({ family, category })));
  return families.sort((a, b) => a.family.localeCompare(b.family, 'en'));
}

/** Families whose name holds the query anywhere, in any case, in the category ("" for all). */
export function matchingFamilies(catalogue: readonly CatalogueFamily[], query: string, category: FontCategory | ''): CatalogueFamily[] {
  const needle = query.trim().toLowerCase();
  return catalogue.filter((entry) => (!category || entry.category === category) && entry.family.toLowerCase().includes(needle));
}

/** How many matches the page's preview style sheet asks the service for. */
export const PREVIEW_FAMILIES = 40;

/** The service's style sheet for the previews: the first 40 families at weight 400; "" for none. */
export function previewSheetUrl(cssEndpoint: string, families: readonly CatalogueFamily[]): string {
  const shown = families.slice(0, PREVIEW_FAMILIES);
  if (!shown.length) return '';
  return `${cssEndpoint}?${shown.map((entry) => `family=${encodeURIComponent(entry.family)}:wght@400`).join('&')}&display=swap`;
}

const allFaces = [0, 1].flatMap((ital) => [100, 200, 300, 400, 500, 600, 700, 800, 900].map((weight) => `${ital},${weight}`)).join(';');

/** The service's style sheet of one family with every weight, upright and italic. */
export const familySheetUrl = (cssEndpoint: string, family: string) =>
  `${cssEndpoint}?family=${encodeURIComponent(family)}:ital,wght@${allFaces}&display=swap`;
