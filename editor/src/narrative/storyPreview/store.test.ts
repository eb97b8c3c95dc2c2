import { createPinia, setActivePinia } from 'pinia';
import { nextTick } from 'vue';
import { beforeEach, describe, expect, it } from 'vitest';
import { useProjectStore } from '../../project/projectStore';
import { useStoryStore } from '../chapterEditor/store';
import { chapterOf, node } from '../chapterEditor/testing/chapters';
import { useStoryPreviewStore } from './store';
import { recordingSurface } from './testing/recordingSurface';

// Each node counts its visits in `day` and types at once, so every check reads the finished text.
const fast = '[TextSpeed(now)]';

function setUp() {
  setActivePinia(createPinia());
  const project = useProjectStore();
  const story = useStoryStore();
  const preview = useStoryPreviewStore();
  project.variables = { day: 1 };
  story.editingChapter = chapterOf([
    node('start', 0, 0, `${fast}{set($day, $day + 1)}Day {$day} [LinkOption(next, On)]`, { isStartNode: true }),
    node('next', 0, 0, `${fast}{set($day, $day * 10)}Now {$day} [LinkOption(last, On)]`),
    node('last', 0, 0, `${fast}Last {$day}`),
  ]);
  const surface = recordingSurface();
  // As the chapter editor's play button and the window do it: play, then the preview is shown.
  story.playStory('', true);
  preview.attach(surface);
  const go = async (act: () => void) => {
    act();
    await nextTick();
    return surface.shown();
  };
  return { project, story, preview, surface, go };
}

describe('the preview variables across rewind and replay', () => {
  let session: ReturnType<typeof setUp>;
  beforeEach(() => {
    session = setUp();
  });

  it('plays forward on a private copy and rewinds to the variables the node first had', async () => {
    const { project, story, preview, surface, go } = session;
    expect(surface.shown()).toBe('Day 2 ');
    expect(preview.canRewind).toBe(false);
    // At one entry the story ignores a rewind, and the preview keeps no stray rewind for later.
    await go(() => preview.rewind());
    expect(await go(() => preview.chooseOption(preview.options[0]!))).toBe('Now 20 ');
    expect(preview.canRewind).toBe(true);
    expect(await go(() => preview.chooseOption(preview.options[0]!))).toBe('Last 20');

    expect(await go(() => preview.rewind())).toBe('Now 20 ');
    expect(await go(() => preview.rewind())).toBe('Day 2 ');
    expect(story.playHistory.map((entry) => entry.nodeID)).toEqual(['start']);
    // Forward again from the restored copy, not from the variables the rewound nodes left.
    expect(await go(() => preview.chooseOption(preview.options[0]!))).toBe('Now 20 ');
    expect(project.variables).toEqual({ day: 1 });
  });

  it('replays a node with the variables from before the previous node', async () => {
    const { preview, go } = session;
    await go(() => preview.chooseOption(preview.options[0]!));
    // "next" first ran on day 2 (after "start"); its replay starts from before "start" ran.
    expect(await go(() => preview.replay())).toBe('Now 10 ');
  });

  it('stops typing when the story stops or the window goes', async () => {
    const { story, preview, surface, go } = session;
    await go(() => story.stopStory());
    preview.detach();
    story.playStory('next');
    await nextTick();
    expect(surface.shown()).toBe('Day 2 ');
    expect(preview.status).toBe('notPlaying');
  });
});
