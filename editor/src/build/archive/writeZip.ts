// Writes a zip archive with the build tools' CRC-32 and DEFLATE, which are native where the build
// runs (Node's zlib, the browser's compression streams): several times faster than compressing in
// JavaScript. Every entry's checksum and sizes follow its data in a data descriptor, so a file the
// command line copies in from disk is read once, checksummed on its way into the archive.
import type { BuildTools, FileContent } from '../buildTypes';

export interface ArchiveFile {
  /** The entry's name: a relative path with "/" between folders. */
  path: string;
  content: FileContent;
  /** Kept as it is instead of DEFLATE-compressed. */
  store: boolean;
  /** Unix permission bits (0o755 for a program); without them unzip tools choose their default. */
  mode?: number;
}

export type ZipCodec = Pick<BuildTools, 'crc32' | 'deflateRaw' | 'archiveBlob'>;

const signature = { local: 0x04034b50, descriptor: 0x08074b50, central: 0x02014b50, end: 0x06054b50 };
const versionNeeded = 20;
/** "Version made by" with Unix (3) as the high byte: unzip reads permissions only from such entries. */
const madeByUnix = (3 << 8) | versionNeeded;
const regularFile = 0o100000;
const flagDescriptor = 0x0008;
const flagUtf8Name = 0x0800;
const stored = 0;
const deflated = 8;
/** Without the Zip64 extension an archive holds at most this many entries, and files and offsets below 4 GiB. */
const maxEntries = 0xffff;
const maxOffset = 0xffffffff;

const utf8 = new TextEncoder();

interface Entry {
  name: Uint8Array;
  flags: number;
  method: number;
  content: FileContent;
  mode: number | undefined;
  /** What the archive holds: the content, or its DEFLATE form. */
  data: FileContent;
  /** Its share of the progress was counted when it was compressed. */
  counted: boolean;
}

/** MS-DOS time and date fields, in local time as zip tools read them. */
function dosDateTime(date: Date): [time: number, day: number] {
  const year = Math.min(Math.max(date.getFullYear(), 1980), 2107);
  return [
    (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
    ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
  ];
}

function record(size: number, fill: (view: DataView) => void): Uint8Array {
  const bytes = new Uint8Array(size);
  fill(new DataView(bytes.buffer));
  return bytes;
}

function tooLarge(what: string): Error {
  return new Error(`The game is too large for a zip archive: ${what}`);
}

/** The archive's parts in order. A checksum is asked for only after its entry's data went out. */
function* archiveParts(entries: readonly Entry[], codec: ZipCodec, modified: Date, written: (entry: Entry) => void): Generator<FileContent> {
  const [time, day] = dosDateTime(modified);
  const directory: Uint8Array[] = [];
  let offset = 0;
  for (const entry of entries) {
    const { name, flags, method, content, data, mode } = entry;
    if (content.length > maxOffset || offset > maxOffset) throw tooLarge(`${new TextDecoder().decode(name)} goes past 4 GiB`);
    const local = record(30 + name.length, (view) => {
      view.setUint32(0, signature.local, true);
      view.setUint16(4, versionNeeded, true);
      view.setUint16(6, flags, true);
      view.setUint16(8, method, true);
      view.setUint16(10, time, true);
      view.setUint16(12, day, true);
      // Checksum and sizes stay zero here: the data descriptor carries them.
      view.setUint16(26, name.length, true);
    });
    local.set(name, 30);
    yield local;
    yield data;
    // A file copied from disk is checksummed as it is copied, so its checksum is known only now.
    const crc = codec.crc32(content);
    yield record(16, (view) => {
      view.setUint32(0, signature.descriptor, true);
      view.setUint32(4, crc, true);
      view.setUint32(8, data.length, true);
      view.setUint32(12, content.length, true);
    });
    const central = record(46 + name.length, (view) => {
      view.setUint32(0, signature.central, true);
      view.setUint16(4, mode === undefined ? versionNeeded : madeByUnix, true);
      view.setUint16(6, versionNeeded, true);
      view.setUint16(8, flags, true);
      view.setUint16(10, method, true);
      view.setUint16(12, time, true);
      view.setUint16(14, day, true);
      view.setUint32(16, crc, true);
      view.setUint32(20, data.length, true);
      view.setUint32(24, content.length, true);
      view.setUint16(28, name.length, true);
      // External attributes: the Unix file type and permissions in the high half.
      if (mode !== undefined) view.setUint32(38, ((regularFile | (mode & 0o7777)) << 16) >>> 0, true);
      view.setUint32(42, offset, true);
    });
    central.set(name, 46);
    directory.push(central);
    offset += local.length + data.length + 16;
    written(entry);
  }
  const directorySize = directory.reduce((sum, part) => sum + part.length, 0);
  if (offset > maxOffset || offset + directorySize > maxOffset) throw tooLarge('it would pass 4 GiB');
  yield* directory;
  yield record(22, (view) => {
    view.setUint32(0, signature.end, true);
    view.setUint16(8, entries.length, true);
    view.setUint16(10, entries.length, true);
    view.setUint32(12, directorySize, true);
    view.setUint32(16, offset, true);
  });
}

/** The archive of `files` in their order; `onProgress` gets the share of bytes done, 0 to 1. */
export async function writeZip(files: readonly ArchiveFile[], codec: ZipCodec, onProgress: (done: number) => void = () => {}): Promise<Blob> {
  if (files.length > maxEntries) throw tooLarge(`${files.length} files, at most ${maxEntries}`);
  const total = files.reduce((sum, file) => sum + file.content.length, 0) || 1;
  let done = 0;
  const progress = (entry: Entry) => onProgress((done += entry.content.length) / total);
  const entries: Entry[] = [];
  for (const file of files) {
    const { content } = file;
    const packed = file.store || !(content instanceof Uint8Array) ? null : await codec.deflateRaw(content);
    const name = utf8.encode(file.path);
    // What DEFLATE cannot shrink is kept as it is, as zip tools do.
    const data = packed && packed.length < content.length ? packed : content;
    // Bit 11: the name is UTF-8, which every name is; plain ASCII needs no mark.
    const flags = flagDescriptor | (name.length === file.path.length ? 0 : flagUtf8Name);
    const entry = { name, flags, method: data === content ? stored : deflated, content, mode: file.mode, data, counted: packed !== null };
    entries.push(entry);
    // Compressing is the work of a file that was compressed; the others' is writing them.
    if (entry.counted) progress(entry);
  }
  return codec.archiveBlob(archiveParts(entries, codec, new Date(), (entry) => {
    if (!entry.counted) progress(entry);
  }));
}
