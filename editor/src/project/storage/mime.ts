import { extensionOf } from '../paths';

const mimeTypes: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  svg: 'image/svg+xml',
  mp3: 'audio/mpeg',
  wav: 'audio/wav',
  ogg: 'audio/ogg',
  m4a: 'audio/mp4',
  flac: 'audio/flac',
  aac: 'audio/aac',
  txt: 'text/plain',
  md: 'text/markdown',
  json: 'application/json',
};

/** The type a file URL is labelled with, by extension; "" (no type) for anything else. */
export function mimeTypeFor(name: string): string {
  return mimeTypes[extensionOf(name)] ?? '';
}
