// The two icon containers the desktop packages need, written from PNG images: Windows ".ico"
// (PNG entries, supported since Windows Vista) and macOS ".icns" (PNG-bearing OSTypes).

/** @param {Buffer} png */
export function pngSize(png) {
  if (png.readUInt32BE(0) !== 0x89504e47 || png.toString('latin1', 12, 16) !== 'IHDR') throw new Error('not a PNG');
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}

/** @param {Buffer[]} pngs square images, at most 256 pixels wide */
export function icoFile(pngs) {
  const header = Buffer.alloc(6 + 16 * pngs.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2); // icon
  header.writeUInt16LE(pngs.length, 4);
  let offset = header.length;
  pngs.forEach((png, index) => {
    const { width, height } = pngSize(png);
    if (width > 256 || height > 256) throw new Error('ICO entries are at most 256 pixels');
    const at = 6 + 16 * index;
    header.writeUInt8(width % 256, at); // 0 means 256
    header.writeUInt8(height % 256, at + 1);
    header.writeUInt16LE(1, at + 4); // colour planes
    header.writeUInt16LE(32, at + 6); // bits per pixel
    header.writeUInt32LE(png.length, at + 8);
    header.writeUInt32LE(offset, at + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...pngs]);
}

// PNG-bearing icon types by pixel size (the @2x types share sizes with larger plain ones).
const icnsTypes = { 16: 'icp4', 32: 'icp5', 64: 'icp6', 128: 'ic07', 256: 'ic08', 512: 'ic09', 1024: 'ic10' };

/** @param {Buffer[]} pngs square images of the sizes icnsTypes names */
export function icnsFile(pngs) {
  const entries = pngs.map((png) => {
    const type = icnsTypes[pngSize(png).width];
    if (!type) throw new Error(`no icns type for ${pngSize(png).width} pixels`);
    const head = Buffer.alloc(8);
    head.write(type, 0, 'latin1');
    head.writeUInt32BE(png.length + 8, 4);
    return Buffer.concat([head, png]);
  });
  const head = Buffer.alloc(8);
  head.write('icns', 0, 'latin1');
  head.writeUInt32BE(8 + entries.reduce((sum, entry) => sum + entry.length, 0), 4);
  return Buffer.concat([head, ...entries]);
}
