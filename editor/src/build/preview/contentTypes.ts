import { extensionOf } from '../../project/paths';

// The types a previewed game's files are served with, by lower-cased extension.
const previewTypes: Record<string, string> = {
  html: 'text/html; charset=utf-8',
  css: 'text/css',
  js: 'application/javascript',
  json: 'application/json',
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  webp: 'image/webp',
  gif: 'image/gif',
  svg: 'image/svg+xml',
  mp3: 'audio/mpeg',
  ogg: 'audio/ogg',
  wav: 'audio/wav',
  mp4: 'video/mp4',
  webm: 'video/webm',
  woff: 'font/woff',
  woff2: 'font/woff2',
  ttf: 'font/ttf',
  otf: 'font/otf',
};

/** The Content-Type of a file of a built game, by its path inside the archive. */
export function previewContentType(path: string): string {
  const name = path.slice(path.lastIndexOf('/') + 1);
  return previewTypes[extensionOf(name)] ?? 'application/octet-stream';
}
