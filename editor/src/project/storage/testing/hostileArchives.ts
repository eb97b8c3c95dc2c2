// Zip archives as an attacker writes them, byte by byte: any entry name, any declared size, and a
// gigabyte of zeros in about a megabyte without ever holding the gigabyte. Node only (zlib).
import { constants, crc32, deflateRawSync } from 'node:zlib';

export interface RawEntry {
  /** Stored exactly, "/"-terminated for a folder. */
  name: string;
  /** What the archive holds: DEFLATE data (method 8) or the bytes themselves (method 0). */
  data: Uint8Array;
  method: 0 | 8;
  /** The unpacked size the directory declares, true or not. */
  size: number;
  crc: number;
  /** A Unix mode with its file-type bits, recorded as made on Unix; none by default. */
  unixMode?: number;
}

const utf8 = new TextEncoder();

/** A file entry whose declared size and checksum are true. */
export function honest(name: string, content: string | Uint8Array): RawEntry {
  const bytes = typeof content === 'string' ? utf8.encode(content) : content;
  return { name, data: deflateRawSync(bytes), method: 8, size: bytes.length, crc: crc32(bytes) };
}

/** A symbolic link as zip tools store one: its target as the content, the link type in the mode. */
export const symlink = (name: string, target: string): RawEntry => ({ ...honest(name, target), unixMode: 0o120777 });

export const folder = (name: string): RawEntry => ({ name, data: new Uint8Array(), method: 0, size: 0, crc: 0 });

const bombPiece = 4 * 1024 * 1024;
const piece = deflateRawSync(new Uint8Array(bombPiece), { level: 9, finishFlush: constants.Z_SYNC_FLUSH });

/**
 * `size` bytes of zeros (a multiple of 4 MiB) as one DEFLATE stream: one 4 MiB piece compressed
 * once with a sync flush and repeated, then an empty final block. `declared` defaults to the
 * truth. The checksum is left at 0: a reader that honours the caps never gets that far.
 */
export function zeros(name: string, size: number, declared = size): RawEntry {
  const pieces = Array.from({ length: size / bombPiece }, () => piece);
  return { name, data: concat([...pieces, deflateRawSync(new Uint8Array())]), method: 8, size: declared, crc: 0 };
}

function concat(parts: readonly Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

function record(size: number, fill: (view: DataView) => void): Uint8Array {
  const bytes = new Uint8Array(size);
  fill(new DataView(bytes.buffer));
  return bytes;
}

/** A zip archive of the entries in order: local headers and data, central directory, end record. */
export function rawZip(entries: readonly RawEntry[]): Uint8Array {
  const parts: Uint8Array[] = [];
  const central: Uint8Array[] = [];
  let offset = 0;
  for (const entry of entries) {
    const name = utf8.encode(entry.name);
    const local = record(30, (view) => {
      view.setUint32(0, 0x04034b50, true);
      view.setUint16(4, 20, true);
      view.setUint16(6, 0x0800, true);
      view.setUint16(8, entry.method, true);
      view.setUint32(14, entry.crc, true);
      view.setUint32(18, entry.data.length, true);
      view.setUint32(22, entry.size, true);
      view.setUint16(26, name.length, true);
    });
    central.push(
      record(46, (view) => {
        view.setUint32(0, 0x02014b50, true);
        view.setUint16(4, entry.unixMode === undefined ? 20 : (3 << 8) | 20, true);
        view.setUint16(6, 20, true);
        view.setUint16(8, 0x0800, true);
        view.setUint16(10, entry.method, true);
        view.setUint32(16, entry.crc, true);
        view.setUint32(20, entry.data.length, true);
        view.setUint32(24, entry.size, true);
        view.setUint16(28, name.length, true);
        view.setUint32(38, ((entry.unixMode ?? 0) << 16) >>> 0, true);
        view.setUint32(42, offset, true);
      }),
      name,
    );
    parts.push(local, name, entry.data);
    offset += local.length + name.length + entry.data.length;
  }
  const directory = concat(central);
  const end = record(22, (view) => {
    view.setUint32(0, 0x06054b50, true);
    view.setUint16(8, entries.length, true);
    view.setUint16(10, entries.length, true);
    view.setUint32(12, directory.length, true);
    view.setUint32(16, offset, true);
  });
  return concat([...parts, directory, end]);
}

/** The two files every project archive needs, ahead of the entries under test. */
export const projectBase = (): RawEntry[] => [honest('project.json', '{"name":"Hostile"}'), honest('assets/a.txt', 'a')];
