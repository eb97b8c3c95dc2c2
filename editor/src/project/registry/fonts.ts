/** Adds font faces to the editor's document so pickers and previews can show project fonts. */
export interface FontLoader {
  has(family: string): boolean;
  load(family: string, url: string): Promise<void>;
}

/** The document's own font set; families are added once and kept until the page closes. */
export function documentFontLoader(): FontLoader {
  const loaded = new Set<string>();
  return {
    has: (family) => loaded.has(family),
    async load(family, url) {
      const face = new FontFace(family, `url(${JSON.stringify(url)})`);
      document.fonts.add(await face.load());
      loaded.add(family);
    },
  };
}
