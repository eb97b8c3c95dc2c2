import { execFileSync } from 'node:child_process';

/** Captures the whole X screen with ImageMagick's import. */
export function captureScreen(path: string): void {
  execFileSync('import', ['-window', 'root', path]);
}

/** The colour of one pixel as [r, g, b] in 0..255. */
export function pixelAt(path: string, x: number, y: number): [number, number, number] {
  const text = execFileSync('convert', [path, '-format', `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],%[fx:int(255*p{${x},${y}}.b)]`, 'info:']).toString();
  const [r = 0, g = 0, b = 0] = text.split(',').map(Number);
  return [r, g, b];
}
