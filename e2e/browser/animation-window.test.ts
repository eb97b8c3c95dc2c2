import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { createBrowserProject, findStoredNode, storedText } from '../support/browserProject';

const projectName = 'Animation Window Game';

/** The computed opacity and transform of every layer div inside an animator element, in DOM order. */
function sampleLayers(animator: Element): string[] {
  return Array.from(animator.querySelectorAll('[class*="-layer-"]')).map((layer) => {
    const style = getComputedStyle(layer);
    return `${style.opacity} ${style.transform}`;
  });
}

describe('the animation window', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let panel: Locator;
  let tree: Locator;
  let animatorId = '';
  const errors: string[] = [];

  const row = (name: string) => tree.getByRole('treeitem', { name, exact: true });
  const menuItem = (name: string) => page.getByRole('menuitem', { name, exact: true });
  const dialog = () => page.locator('.dialog-backdrop').getByRole('dialog');
  /** The animator's element on the scene canvas. */
  const canvasAnimator = () => page.locator('.stage-host').locator(`[data-node-id="${animatorId}"]`);

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(15_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Template', projectName);
    const files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
    await files.getByRole('option', { name: 'scenes', exact: true }).dblclick();
    await files.getByRole('option', { name: 'Main Menu.oxsc', exact: true }).dblclick();
    tree = page.locator('.scene-editor').getByRole('tree', { name: 'Scene tree' });
    await tree.getByRole('treeitem', { name: 'Root' }).waitFor();
    panel = page.locator('.bottom-panel');
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/animation-window-failed.png` });
  });

  it('opens from "Edit Animation", follows the selection and shows its empty states', async () => {
    await row('Root').click({ button: 'right' });
    await menuItem('Add Object').hover();
    await menuItem('Animator').click();
    await expect.poll(() => row('animator').getAttribute('aria-selected')).toBe('true');
    // Content for the clip to move.
    await row('animator').click({ button: 'right' });
    await menuItem('Add Object').hover();
    await menuItem('Text').click();
    await row('animator').click();
    animatorId = (await page.locator('.stage-host .ox-animator').getAttribute('data-node-id'))!;

    await page.getByRole('button', { name: 'Edit Animation' }).click();
    await panel.getByText('No animation selected').waitFor();
    await panel.getByText('Add an animation above, or select one from the list.').waitFor();
    // The dock took the file manager's place.
    expect(await panel.getByRole('listbox', { name: 'Files' }).count()).toBe(0);

    await row('text').click();
    await panel.getByText('No animation object selected').waitFor();
    await row('animator').click();
    await panel.getByText('No animation selected').waitFor();
  });

  it('adds a clip through the prompt, refusing an empty name', async () => {
    await panel.getByLabel('Animation', { exact: true }).selectOption('Add Animation');
    expect(await dialog().getByRole('textbox').inputValue()).toBe('Animation');
    await dialog().getByRole('textbox').fill('  ');
    await dialog().getByRole('button', { name: 'Create' }).click();
    await dialog().getByText('Name cannot be empty').waitFor();
    await dialog().getByRole('textbox').fill('Intro');
    await dialog().getByRole('button', { name: 'Create' }).click();
    await expect.poll(() => panel.getByLabel('Animation', { exact: true }).inputValue()).toMatch(/^ancl-/);

    await panel.getByRole('button', { name: 'Clip actions' }).click();
    await menuItem('Set as Default').click();
    await panel.getByRole('option', { name: '★ Intro' }).waitFor({ state: 'attached' });
  });

  it('adds two tracks, then offers only what is left', async () => {
    const add = panel.getByLabel('+ Add Track');
    await add.selectOption('Opacity');
    await add.selectOption('X');
    const rows = panel.getByRole('listbox', { name: 'Tracks' }).getByRole('option');
    await expect.poll(() => rows.allInnerTexts()).toEqual(['Opacity', 'X']);
    expect(await rows.nth(1).getAttribute('aria-selected')).toBe('true');
    expect(await add.locator('option', { hasText: /^Opacity$/ }).count()).toBe(0);

    // Ctrl adds to the selection; a plain click selects one.
    await rows.nth(0).click({ modifiers: ['Control'] });
    await expect.poll(() => rows.evaluateAll((list) => list.map((each) => each.getAttribute('aria-selected')))).toEqual(['true', 'true']);
    await rows.nth(0).click();
    await expect.poll(() => rows.evaluateAll((list) => list.map((each) => each.getAttribute('aria-selected')))).toEqual(['true', 'false']);

    // The keyframe values, as an author sets them: a keyframe's diamond picked in the dope sheet,
    // its value typed into the keyframe inspector.
    const sheet = panel.locator('.dope-sheet');
    const inspector = panel.locator('.keyframe-inspector');
    const setValue = async (lane: number, time: 0 | 1, value: string) => {
      const box = (await sheet.boundingBox())!;
      const pxPerTime =
        (await panel.locator('.animation-window__content').evaluate((element) => element.getBoundingClientRect().width)) - 6;
      await page.mouse.click(box.x + time * pxPerTime + (time ? -2 : 2), box.y + 24 + lane * 29 + 14);
      await inspector.getByText(lane ? 'Keyframe · X' : 'Keyframe · Opacity').waitFor();
      const field = inspector.getByLabel('Value');
      await field.fill(value);
      await field.press('Enter');
    };
    await setValue(1, 1, '120');
    await setValue(0, 0, '0');
  });

  it('plays the clip on the canvas, pauses, seeks and changes the duration', async () => {
    const duration = panel.getByRole('spinbutton', { name: 'Duration' });
    await duration.fill('2000');
    await duration.press('Enter');
    await expect.poll(() => duration.inputValue()).toBe('2000');

    await panel.getByRole('button', { name: 'Play', exact: true }).click();
    await expect.poll(() => canvasAnimator().getAttribute('class')).toContain('--playing-');
    await expect.poll(() => panel.locator('output').innerText()).not.toBe('0ms');
    const running = await canvasAnimator().evaluate((element) => element.getAnimations({ subtree: true }).map((a) => a.playState));
    expect(running).toEqual(['running', 'running']);
    await panel.getByRole('button', { name: 'Pause', exact: true }).click();
    await panel.getByRole('button', { name: 'Play', exact: true }).waitFor();

    // Seek with the ruler's keys to 500 ms: growing the clip kept the last keyframe at 1000 ms, now its middle.
    const ruler = panel.getByRole('slider', { name: 'Timeline ruler' });
    await ruler.focus();
    await page.keyboard.press('Home');
    for (let i = 0; i < 5; i++) await page.keyboard.press('Shift+ArrowRight');
    await expect.poll(() => panel.locator('output').innerText()).toBe('500ms');
    await expect
      .poll(() => canvasAnimator().evaluate((element) => element.getAnimations({ subtree: true }).map((a) => [a.playState, a.currentTime])))
      .toEqual([
        ['paused', 500],
        ['paused', 500],
      ]);
    await page.screenshot({ path: `${screenshotDir}/animation-window.png` });
  });

  it('saves, builds, and the game plays the same clip', async () => {
    const inCanvas = await canvasAnimator().evaluate(sampleLayers);
    // Half way from the first keyframe to the second with the default easing: opacity 0 → 1 and x 0 → 120.
    expect(inCanvas).toEqual(['0.5 none', '1 matrix(1, 0, 0, 1, 60, 0)']);

    await row('animator').click();
    await page.keyboard.press('Control+S');
    await page.getByLabel('Unsaved changes', { exact: true }).waitFor({ state: 'detached' });
    const stored = JSON.parse((await storedText(page, projectName, 'assets/scenes/Main Menu.oxsc'))!);
    const animator = findStoredNode(stored.root, (node: { id: string }) => node.id === animatorId) as {
      props: { animatedProperties: { clips: { name: string; durationMs: number }[]; defaultClipId: string } };
    };
    expect(animator.props.animatedProperties.clips.map((clip) => [clip.name, clip.durationMs])).toEqual([['Intro', 2000]]);

    await page.getByRole('button', { name: 'Main menu' }).click();
    await menuItem('Preferences').click();
    await page.locator('[data-key="gamePreview_mode"]').selectOption('embedded');
    await page.getByRole('dialog', { name: 'Preferences' }).getByRole('button', { name: 'Close' }).click();
    await page.getByRole('button', { name: 'Play in editor' }).click();
    const frame = page.frameLocator(`iframe[title="${projectName}"]`);
    const gameAnimator = frame.locator(`[data-node-id="${animatorId}"]`);
    // The default clip autoplays on mount.
    await expect.poll(() => gameAnimator.getAttribute('class'), { timeout: 30_000 }).toContain('--playing-');
    const inGame = await gameAnimator.evaluate((element, sample) => {
      for (const animation of element.getAnimations({ subtree: true })) {
        animation.pause();
        animation.currentTime = 500;
      }
      return new Function(`return (${sample})`)()(element) as string[];
    }, sampleLayers.toString());
    expect(inGame).toEqual(inCanvas);
    expect(errors).toEqual([]);
  });
});
