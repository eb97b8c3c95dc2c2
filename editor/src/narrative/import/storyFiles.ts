/** Which files go to which importer: light enough for the file manager to load with itself. */

export type StoryFileKind = 'twine' | 'renpy';

/** Which importer a file chosen by name goes to; null for every other file. */
export function storyKindOfFile(name: string): StoryFileKind | null {
  const lower = name.toLowerCase();
  if (lower.endsWith('.twee') || lower.endsWith('.tw')) return 'twine';
  if (lower.endsWith('.rpy')) return 'renpy';
  return null;
}

/** What each file chooser accepts. */
export const acceptedFiles: Record<'twineFile' | 'twineProject' | 'renpy', string> = {
  twineFile: '.html,.htm,.twee,.tw,.txt',
  twineProject: '.twee,.tw',
  renpy: '.rpy',
};
