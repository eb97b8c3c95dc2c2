import type { UploadItem } from '../store';

/**
 * The files of an operating-system drop, folders read recursively so their nesting can be
 * recreated. The entries must be taken while the drop event runs; reading them may follow later.
 */
export function droppedEntries(transfer: DataTransfer): FileSystemEntry[] | File[] {
  const entries = [...transfer.items]
    .filter((item) => item.kind === 'file')
    .map((item) => item.webkitGetAsEntry?.())
    .filter((entry): entry is FileSystemEntry => !!entry);
  return entries.length ? entries : [...transfer.files];
}

export async function uploadItemsOf(dropped: FileSystemEntry[] | File[]): Promise<UploadItem[]> {
  const items: UploadItem[] = [];
  for (const entry of dropped) {
    if (entry instanceof File) items.push({ folder: [], file: entry });
    else await collect(entry, [], items);
  }
  return items;
}

async function collect(entry: FileSystemEntry, folder: string[], items: UploadItem[]): Promise<void> {
  if (entry.isFile) {
    const file = await new Promise<File>((resolve, reject) => (entry as FileSystemFileEntry).file(resolve, reject));
    items.push({ folder, file });
    return;
  }
  if (!entry.isDirectory) return;
  const inside = [...folder, entry.name];
  const reader = (entry as FileSystemDirectoryEntry).createReader();
  // A reader hands out entries in batches until it returns an empty one.
  for (;;) {
    const batch = await new Promise<FileSystemEntry[]>((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) break;
    for (const child of batch) await collect(child, inside, items);
  }
  // An empty folder is still part of what was dropped.
  if (!items.some((item) => item.folder.length >= inside.length && inside.every((part, i) => item.folder[i] === part))) {
    items.push({ folder: inside, file: null });
  }
}

/** Files chosen in the system's file chooser (several allowed); resolves empty when cancelled. */
export function chooseFiles(accept?: string): Promise<File[]> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.multiple = true;
    if (accept) input.accept = accept;
    input.addEventListener('change', () => resolve([...(input.files ?? [])]));
    input.addEventListener('cancel', () => resolve([]));
    input.click();
  });
}
