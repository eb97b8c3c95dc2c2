import { formatFileSize } from '../../../shell/ui/fileSize';

/** "<size> · <type>" under the file name; a file whose type the browser did not know is "audio". */
export function audioFileNote(bytes: number, type: string): string {
  return `${formatFileSize(bytes, { megabyteDecimals: 2, showBytes: false })} · ${type || 'audio'}`;
}
