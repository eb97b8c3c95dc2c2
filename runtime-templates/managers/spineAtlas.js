// Reads the texture page names of a Spine atlas, so that each page can be fetched from wherever
// the game's asset manifest says the image lies.

/**
 * The atlas's page file names, in file order: the first non-blank line of the file and the first
 * non-blank line after every blank line. Page fields and regions are skipped.
 * @param {string} atlasText
 * @returns {string[]}
 */
export function parseAtlasPageNames(atlasText) {
  const pages = [];
  let expectPage = true;
  for (const raw of String(atlasText ?? '').split(/\r\n|\r|\n/)) {
    const line = raw.trim();
    if (line === '') expectPage = true;
    else if (expectPage) {
      pages.push(line);
      expectPage = false;
    }
  }
  return pages;
}
