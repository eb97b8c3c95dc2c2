// Writes a zip archive with fflate's container and the build tools' CRC-32 and DEFLATE, which are
// native where the build runs (Node's zlib, the browser's compression streams): several times
// faster than compressing in JavaScript.
import { Zip, type ZipInputFile } from 'fflate';
import type { BuildTools, FileContent } from '../buildTypes';

export interface ArchiveFile {
  /** The entry's name: a relative path with "/" between folders. */
  path: string;
  content: FileContent;
  /** Kept as it is instead of DEFLATE-compressed. */
  store: boolean;
}

export type ZipCodec = Pick<BuildTools, 'crc32' | 'deflateRaw' | 'archiveBlob'>;

/** The archive of `files` in their order; `onProgress` gets the share of bytes done, 0 to 1. */
export async function writeZip(files: readonly ArchiveFile[], codec: ZipCodec, onProgress: (done: number) => void = () => {}): Promise<Blob> {
  const parts: FileContent[] = [];
  let failure: Error | null = null;
  const zip = new Zip((error, chunk) => {
    if (error) failure ??= error;
    else parts.push(chunk);
  });
  const mtime = new Date();
  const total = files.reduce((sum, file) => sum + file.content.length, 0) || 1;
  let done = 0;
  for (const file of files) {
    const { content } = file;
    const deflated = file.store || !(content instanceof Uint8Array) ? null : await codec.deflateRaw(content);
    // What DEFLATE cannot shrink is kept as it is, as zip tools do.
    const data = deflated && deflated.length < content.length ? deflated : content;
    const entry: ZipInputFile = {
      filename: file.path,
      size: content.length,
      crc: codec.crc32(content),
      compression: data === content ? 0 : 8,
      mtime,
    };
    zip.add(entry);
    // fflate installs the entry's data handler when it is added; one chunk holds it all. It passes
    // chunks through untouched, counting their length, so a file to copy travels as one too.
    entry.ondata!(null, data as Uint8Array<ArrayBuffer>, true);
    done += content.length;
    onProgress(done / total);
  }
  zip.end();
  if (failure) throw failure;
  return codec.archiveBlob(parts);
}
