// Writes the font catalogue the fonts manager ships: every family of the web-font service with its
// category, grouped by category to stay small. The source is the service's family list as an npm
// package carries it (the metadata package's "data/api-response.json"):
//
//   npm pack google-font-metadata && tar xzf google-font-metadata-*.tgz
//   node scripts/fontCatalogue.mjs package/data/api-response.json
import { readFileSync, writeFileSync } from 'node:fs';

const categories = ['sans-serif', 'serif', 'display', 'handwriting', 'monospace'];
const source = process.argv[2];
if (!source) {
  console.error('usage: node scripts/fontCatalogue.mjs <api-response.json>');
  process.exit(2);
}

const families = JSON.parse(readFileSync(source, 'utf8'));
const byCategory = Object.fromEntries(categories.map((category) => [category, []]));
for (const { family, category } of families) {
  if (typeof family === 'string' && byCategory[category]) byCategory[category].push(family);
}
for (const names of Object.values(byCategory)) names.sort((a, b) => a.localeCompare(b, 'en'));

const target = new URL('../editor/src/narrative/fonts/catalogue.json', import.meta.url);
writeFileSync(target, `${JSON.stringify(byCategory)}\n`);
const count = Object.values(byCategory).reduce((sum, names) => sum + names.length, 0);
console.log(`${count} families written to ${target.pathname}`);
