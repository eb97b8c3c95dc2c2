import { describe, expect, it } from 'vitest';
import { chapterNameOf, importRenPy } from './renpy';
import { shown } from './testing/shownContent';
import { linearBound, timeOf } from './testing/timing';

const characters = `define e = Character("Eileen", color="#c8ffc8")
$ l = Character('Lucy')
define e = Character("Second definition")
define q = Character(_("Quiet"))
`;

/** The content of a one-label script whose body is `body`. */
const translate = (body: string) =>
  importRenPy(`${characters}label start:\n${body}\n\nlabel other:\n    "x"\n`, 'story.rpy').chapter.nodes[0]!;

describe("Ren'Py line translation", () => {
  it.each([
    ['say with a character', '    e "Hello there."', 'Eileen: Hello there.\n[ClickClear()]'],
    ['say with an unknown word', '    bob "Hi."', 'bob: Hi.\n[ClickClear()]'],
    ['say with a quoted speaker', '    "Narrator" "Once."', 'Narrator: Once.\n[ClickClear()]'],
    ['narration', "    'Just text.'", 'Just text.\n[ClickClear()]'],
    ['multi-line string', '    e "One\n       two\n    three"', 'Eileen: One two three\n[ClickClear()]'],
    ['jump to a label', '    jump other', '<link other>other</link>'],
    ['call of a missing label', '    call nowhere', '<link nowhere>nowhere</link>'],
    ['play music', '    play music "audio/theme.ogg" fadein 1.0', '[Music(audio/theme)]'],
    ['queue sound', "    queue sound 'click.wav'", '[SFX(click)]'],
    ['play ambient', '    play ambient "rain.mp3"', '[Ambient(rain)]'],
    ['stop music', '    stop music fadeout 2', '[StopMusic()]'],
    ['stop ambient', '    stop ambient', '[StopAmbient()]'],
    ['stop sound stays a comment', '    stop sound', '/* stop sound */'],
    ['show a character', '    show e', '[SetCharacter(e)]'],
    ['show a character with an attribute', '    show l happy at left', '[SetCharacter(l, happy)]'],
    ['show without an attribute', '    show e at right', '[SetCharacter(e)]'],
    ['show of an image that is no character', '    show bg room', '/* show bg room */'],
    [
      'staging words become comments',
      '    scene bg night with fade\n    hide e\n    with dissolve\n    window hide',
      '/* scene bg night with fade */\n/* hide e */\n/* with dissolve */\n/* window hide */',
    ],
    ['pause with a number', '    pause 2.5', '[Pause(2.5)]'],
    ['pause without one', '    pause', '[Pause(1)]'],
    ['$ music_start', '    $ renpy.music_start("song.ogg")', '[Music(song)]'],
    ['$ play', "    $ renpy.play('ding.ogg')", '[SFX(ding)]'],
    ['$ music_stop', '    $ renpy.music_stop()', '[StopMusic()]'],
    ['$ pause with a number', '    $ renpy.pause(3)', '[Pause(3)]'],
    ['$ pause without one', '    $ renpy.pause()', '[Pause(1)]'],
    [
      '$ assignments',
      '    $ met = True\n    $ gone = False\n    $ who = None\n    $ bag = [ ]',
      '{set($met, true)}\n{set($gone, false)}\n{set($who, null)}\n{set($bag, [])}',
    ],
    ['$ other calls are dropped', '    $ renpy.save("x")\n    $ points = max(1, 2)', ''],
    ['dropped words', '    return\n    pass\n    python:\n    init python:\n    default x = 1', ''],
    ['anything else is dropped', '    if x:\n    else:\n    $', ''],
  ])('%s', (_, body, content) => {
    expect(translate(body).content).toBe(content);
  });

  it('turns menus into options: a label target, a missing one, none; other menu lines are dropped', () => {
    const node = translate(`    menu:
        e "Which way?"
        "Left" if has_map:
            $ x = 1
            jump other
        "Right, then":
            call far_away
        "Stay":
            "You wait."
    "After the menu."`);
    expect(node.content).toBe(
      '[LinkOption(other, Left)]\n[LinkOption(far_away, "Right, then")]\n[LinkOption(, Stay)]\nAfter the menu.\n[ClickClear()]',
    );
    expect(node).toMatchObject({ connections: ['other'], brokenLinks: ['far_away'] });
    expect(shown(node.content).active.map((action) => action.split('(')[0])).toEqual([
      '[LinkOption',
      '[LinkOption',
      '[LinkOption',
      '[ClickClear',
    ]);
  });
});

describe("Ren'Py scripts", () => {
  const script = `${characters}
# lines before the first label are ignored
e "not in any label"
label start:
    e "Hi."
    jump ending
    jump ending
    jump lost
    scene bg
label ending:
    "The end."
label start:
    "A second start."
`;
  const { chapter, characters: files, report } = importRenPy(script, 'My_first-Story.RPY');

  it('names the chapter from the file and makes one node per label, on the grid', () => {
    expect(chapterNameOf('My_first-Story.RPY')).toBe('My first Story');
    expect(chapter).toMatchObject({ id: 'my_first_story', name: 'My first Story' });
    expect(chapter.nodes.map(({ id, x, y, isStartNode }) => ({ id, x, y, isStartNode }))).toEqual([
      { id: 'start', x: 80, y: 80, isStartNode: true },
      { id: 'ending', x: 300, y: 80, isStartNode: undefined },
      { id: 'start_2', x: 520, y: 80, isStartNode: undefined },
    ]);
  });

  it('records connections once and broken targets as written, and reports comments', () => {
    expect(chapter.nodes[0]).toMatchObject({ connections: ['ending'], brokenLinks: ['lost'] });
    expect(report).toMatchObject({
      nodeCount: 3,
      brokenLinks: [{ node: 'start', target: 'lost' }],
      commentLines: [{ node: 'start', line: 'scene bg' }],
      renamed: [{ name: 'start', id: 'start_2' }],
    });
  });

  it('writes a character file for each defined character the story uses, first definition winning', () => {
    expect(files).toEqual([
      {
        fileName: 'eileen.oxch',
        document: { key: 'e', name: 'Eileen', description: '', tags: [], variants: {}, properties: {} },
      },
    ]);
  });

  it('reads a file without labels as one "start" label, and refuses one with no story in it', () => {
    expect(importRenPy('"Hello."', 'x.rpy').chapter.nodes).toMatchObject([{ id: 'start', isStartNode: true }]);
    expect(() => importRenPy('just some\nnotes', 'notes.rpy')).toThrow(expect.objectContaining({ reason: 'noLabels' }));
  });

  it('keeps hostile strings inert: markup, tags, logic and comment ends show as written', () => {
    const hostile = `<script>alert(1)</script> [SwitchScene(x)] {set($gold, 999)} /* $gold */ <img src=x onerror=alert(2)>`;
    const node = translate(`    e "${hostile}"\n    "${hostile}" "x"\n    scene a */ [Music(evil)]`);
    const result = shown(node.content);
    expect(result.active).toEqual(['[ClickClear()]', '[ClickClear()]']);
    expect(result.text).toBe(`Eileen: ${hostile}\n${hostile}: x\n`);
  });

  it('translates a 1 MB line in bounded time', { timeout: 60_000 }, () => {
    const hostile = `label start:\n    e "${'[{<"'.repeat(250_000)}\n    $ x = ${'('.repeat(1_000_000)}\n    ${'"'.repeat(1_000_001)}`;
    const benign = `label start:\n    e "${'[a] '.repeat(250_000)}"\n    $ x = ${'1'.repeat(1_000_000)}\n    "${'a'.repeat(1_000_000)}"`;
    expect(timeOf(() => importRenPy(hostile, 'x.rpy'))).toBeLessThan(linearBound(timeOf(() => importRenPy(benign, 'x.rpy'))));
  });
});
