/**
 * The import use case: a chosen file to a chapter in "assets/chapters/" (and, for Ren'Py, its
 * character files), through ports so that it runs the same against a test folder and the project.
 * Nothing is written until the whole file has been read as a story, and an existing chapter of
 * the same id is replaced only when the author agrees.
 */
import { importRenPy } from './renpy';
import { importTwee } from './twee';
import { importTwineHtml, isTwineHtml, type HtmlParser } from './twineHtml';
import type { StoryFileKind } from './storyFiles';
import { MAX_STORY_BYTES, NotAStoryError, type ImportReport, type NotAStoryReason } from './importReport';

export interface StoryImportPorts {
  exists(path: string[]): Promise<boolean>;
  /** Writes a document (already serialised) and registers it when it is new. */
  write(path: string[], text: string): Promise<void>;
  /** Recreates the asset registry from the project's files. */
  rebuildRegistry(): Promise<void>;
  /** Asked before an existing chapter is replaced; false keeps it and ends the import. */
  confirmReplace(path: string[]): Promise<boolean>;
}

export type StoryImportOutcome =
  | { status: 'imported'; path: string[]; report: ImportReport; characterFiles: string[]; keptCharacterFiles: string[] }
  | { status: 'kept'; path: string[] }
  | { status: 'notAStory'; reason: NotAStoryReason };

/** The size is checked before a big file is read into memory at all. */
export const isTooLarge = (bytes: number) => bytes > MAX_STORY_BYTES;

const json = (value: unknown) => JSON.stringify(value, null, 2);

export async function importStory(
  kind: StoryFileKind,
  fileName: string,
  text: string,
  ports: StoryImportPorts,
  parseHtml?: HtmlParser,
): Promise<StoryImportOutcome> {
  let story;
  try {
    if (kind === 'renpy') story = importRenPy(text, fileName);
    else story = isTwineHtml(text) ? importTwineHtml(text, parseHtml) : importTwee(text);
  } catch (error) {
    if (error instanceof NotAStoryError) return { status: 'notAStory', reason: error.reason };
    throw error;
  }
  const path = ['assets', 'chapters', `${story.chapter.id}.oxcp`];
  if ((await ports.exists(path)) && !(await ports.confirmReplace(path))) return { status: 'kept', path };
  await ports.write(path, json(story.chapter));

  const characterFiles: string[] = [];
  const keptCharacterFiles: string[] = [];
  for (const character of story.characters) {
    const characterPath = ['assets', 'characters', character.fileName];
    // The author's own character of that name (with variants and properties) stays as it is.
    if (await ports.exists(characterPath)) keptCharacterFiles.push(character.fileName);
    else {
      await ports.write(characterPath, json(character.document));
      characterFiles.push(character.fileName);
    }
  }
  if (kind === 'renpy') await ports.rebuildRegistry();
  return { status: 'imported', path, report: story.report, characterFiles, keptCharacterFiles };
}
