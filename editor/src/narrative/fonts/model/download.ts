// Downloading a family from the web-font service into the project: its faces per weight and
// style (latin subset preferred), one woff2 file each in "assets/fonts/<family>/", and a
// reference style sheet beside them.
import { familySheetUrl } from './catalogue';

export interface FontFaceSource {
  url: string;
  weight: string;
  style: string;
}

const faceBlock = /@font-face\s*\{([^}]*)\}/g;
const latinFaceBlock = /\/\*\s*latin\s*\*\/\s*@font-face\s*\{([^}]*)\}/g;

/**
 * The faces of a service style sheet: the blocks right after a "latin" comment, or every block
 * when none is marked; the first face of each weight and style is kept.
 */
export function facesOf(css: string): FontFaceSource[] {
  const latin = [...css.matchAll(latinFaceBlock)];
  const blocks = latin.length ? latin : [...css.matchAll(faceBlock)];
  const faces = new Map<string, FontFaceSource>();
  for (const [, body = ''] of blocks) {
    const url = /src\s*:[^;]*?url\(\s*(['"]?)([^'")]+)\1\s*\)/.exec(body)?.[2];
    if (!url) continue;
    const weight = /font-weight\s*:\s*(\d+)/.exec(body)?.[1] ?? '400';
    const style = /font-style\s*:\s*([a-z-]+)/i.exec(body)?.[1] ?? 'normal';
    const key = `${weight} ${style}`;
    if (!faces.has(key)) faces.set(key, { url, weight, style });
  }
  return [...faces.values()];
}

/** "Open Sans" 700 italic → "OpenSans-700italic.woff2". */
export const faceFileName = (family: string, face: Pick<FontFaceSource, 'weight' | 'style'>) =>
  `${family.replace(/\s+/g, '')}-${face.weight}${face.style === 'italic' ? 'italic' : ''}.woff2`;

/** The reference style sheet written beside the files; builds do not read it. */
export function referenceCss(family: string, faces: readonly FontFaceSource[]): string {
  const name = family.replace(/[\\']/g, '\\$&');
  return faces
    .map((face) =>
      [
        '@font-face {',
        `  font-family: '${name}';`,
        `  font-style: ${face.style};`,
        `  font-weight: ${face.weight};`,
        '  font-display: swap;',
        `  src: url('./${faceFileName(family, face)}') format('woff2');`,
        '}',
      ].join('\n'),
    )
    .join('\n\n');
}

/** A download failure the fonts manager shows after "Download failed:". */
export class FontDownloadError extends Error {
  override name = 'FontDownloadError';
  constructor(
    readonly reason: 'serviceStatus' | 'noFaces' | 'fileStatus',
    readonly status = 0,
  ) {
    super(
      reason === 'serviceStatus'
        ? `Google Fonts returned ${status}`
        : reason === 'noFaces'
          ? 'No font data found'
          : `Font file fetch failed (${status})`,
    );
  }
}

export interface DownloadPorts {
  fetch: typeof fetch;
  /** Stores a font file in the project and registers it (the project's upload). */
  upload(folder: string[], file: File): Promise<void>;
  /** Writes a text file of the project. */
  writeText(path: string[], text: string): Promise<void>;
}

/**
 * Downloads a family's faces into "assets/fonts/<family>/" and writes its reference sheet. A
 * failure part-way leaves the faces already stored; the call can simply be repeated.
 */
export async function downloadFamily(cssEndpoint: string, family: string, ports: DownloadPorts): Promise<string[]> {
  const response = await ports.fetch(familySheetUrl(cssEndpoint, family));
  if (!response.ok) throw new FontDownloadError('serviceStatus', response.status);
  const faces = facesOf(await response.text());
  if (!faces.length) throw new FontDownloadError('noFaces');
  const folder = ['assets', 'fonts', family];
  const stored: string[] = [];
  for (const face of faces) {
    const fileResponse = await ports.fetch(face.url);
    if (!fileResponse.ok) throw new FontDownloadError('fileStatus', fileResponse.status);
    const name = faceFileName(family, face);
    await ports.upload(folder, new File([await fileResponse.arrayBuffer()], name, { type: 'font/woff2' }));
    stored.push(name);
  }
  await ports.writeText([...folder, `${family.replace(/\s+/g, '')}.css`], referenceCss(family, faces));
  return stored;
}
