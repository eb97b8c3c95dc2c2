/**
 * A published Twine story (HTML): the story element's name and start passage, and every passage
 * with its name, tags and position. The page's DOM parser reads the HTML, so entities are decoded
 * as a browser decodes them and nothing in the file ever runs.
 */
import { checkStoryText, keyOfName, NotAStoryError, type StoryImport } from './importReport';
import { chapterOfPassages, positionOf, tagsOf, type TwinePassage } from './twinePassages';

export type HtmlParser = (html: string) => Document;

export const browserHtmlParser: HtmlParser = (html) => new DOMParser().parseFromString(html, 'text/html');

/** Twine HTML when the text starts with "<" or holds a story element; Twee otherwise. */
export function isTwineHtml(text: string): boolean {
  return text.trimStart().startsWith('<') || text.includes('<tw-storydata');
}

export function importTwineHtml(text: string, parse: HtmlParser = browserHtmlParser): StoryImport {
  checkStoryText(text);
  const document = parse(text);
  const story = document.querySelector('tw-storydata');
  const elements = [...document.querySelectorAll('tw-passagedata')];
  // A page with neither is some other web page, not a story to import as an empty chapter.
  if (elements.length === 0) throw new NotAStoryError('noPassages');
  const storyName = story?.getAttribute('name') || 'Imported Story';
  const startId = story?.getAttribute('startnode') || '1';
  const passages = elements.map((element): TwinePassage => ({
    name: element.getAttribute('name') ?? '',
    text: (element.textContent ?? '').trim(),
    tags: tagsOf(element.getAttribute('tags')),
    position: positionOf(element.getAttribute('position') ?? '100,100'),
    isStart: element.getAttribute('pid') === startId,
  }));
  return chapterOfPassages(storyName, passages, 'twineHtml', keyOfName(storyName));
}
