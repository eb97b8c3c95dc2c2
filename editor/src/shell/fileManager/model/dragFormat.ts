import { fileKindOfName } from '../../../project/fileKinds';

export const dragTypePrefix = 'application/x-ostrel-';

/**
 * The drag data type naming what kind of file is dragged, for asset pickers: the registry type
 * ("application/x-ostrel-image"), "subscene" for a scene marked as a sub-scene. Without a registry
 * entry the type follows from the extension.
 */
export function dragTypeFor(path: string, meta?: { type: string; props?: { subScene?: unknown } }): string {
  const type = meta?.type ?? fileKindOfName(path).registryType;
  return dragTypePrefix + (type === 'scene' && meta?.props?.subScene === true ? 'subscene' : type).toLowerCase();
}

/** The registry type a drag carries ("image", "subscene"), or null when it is not one of ours. */
export function draggedKind(types: readonly string[]): string | null {
  const found = types.find((type) => type.startsWith(dragTypePrefix) && type !== internalDragType);
  return found ? found.slice(dragTypePrefix.length) : null;
}

/** Marks a drag that started in the file manager, so a drop there moves instead of uploading. */
export const internalDragType = `${dragTypePrefix}entries`;
