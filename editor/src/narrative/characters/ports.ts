import type { useProjectStore } from '../../project/projectStore';
import type { CharacterPorts } from './store';

/** The character editor's ports over the project store; `confirmOverwrite` is the window's question. */
export function projectCharacterPorts(
  project: ReturnType<typeof useProjectStore>,
  confirmOverwrite: () => Promise<boolean>,
): CharacterPorts {
  return {
    readTextIfExists: (path) => project.readFileText(path),
    writeDocument: (path, content) => project.writeDocument(path, content),
    getFileMeta: (path) => project.getFileMeta(path),
    updateMeta: (entry) => project.updateMeta(entry),
    characters: () => project.allCharacters(),
    confirmOverwrite,
  };
}
