// The track list: which nodes a track may target, which properties are left to add, and the
// row operations.
import { animatableProperties, newTrack, type AnimatableProperty, type Clip, type Track } from '../../animation/clips';
import { animatableTargets } from '../../animation/compileAnimator';
import type { SceneNode } from '../../document/nodeTypes';
import { holdsChildren } from '../../nodes';

export interface TargetOption {
  /** null: the animator's own content. */
  id: string | null;
  name: string;
  depth: number;
}

/** The animator itself, then every node inside it in tree order with its depth below the animator. */
export function targetOptions(animator: SceneNode): TargetOption[] {
  const options: TargetOption[] = [{ id: null, name: '', depth: 0 }];
  const visit = (node: SceneNode, depth: number) => {
    for (const child of node.children ?? []) {
      options.push({ id: child.id, name: child.name || child.id, depth });
      if (holdsChildren(child)) visit(child, depth + 1);
    }
  };
  visit(animator, 0);
  return options;
}

/** "- " once per level below the animator's direct children. */
export const indentedName = (option: TargetOption) => `${'- '.repeat(option.depth)}${option.name}`;

/** Properties not yet animated for `target` in the clip, in the table's order. */
export function freeProperties(clip: Clip, target: string | null): AnimatableProperty[] {
  const used = new Set(clip.properties.filter((track) => (track.targetNodeId ?? null) === target).map((track) => track.property));
  return animatableProperties.filter((property) => !used.has(property.key));
}

export function addTrack(clip: Clip, property: string, target: string | null): Track {
  const track = newTrack(property, target);
  clip.properties.push(track);
  return track;
}

/** A targeted track whose node is no longer inside the animator: neither compiled nor previewed. */
export function hasMissingTarget(track: Track, animator: SceneNode, targets = animatableTargets(animator)): boolean {
  return track.targetNodeId !== null && track.targetNodeId !== undefined && !targets.has(track.targetNodeId);
}

export function moveTrack(clip: Clip, trackId: string, delta: -1 | 1): void {
  const from = clip.properties.findIndex((track) => track.id === trackId);
  const to = from + delta;
  if (from < 0 || to < 0 || to >= clip.properties.length) return;
  const [track] = clip.properties.splice(from, 1);
  clip.properties.splice(to, 0, track!);
}

export function removeTrack(clip: Clip, trackId: string): void {
  clip.properties = clip.properties.filter((track) => track.id !== trackId);
}

/** A click on a row: alone it selects the track, with a modifier it toggles it in the selection. */
export function clickSelection(selected: readonly string[], id: string, toggle: boolean): string[] {
  if (!toggle) return [id];
  return selected.includes(id) ? selected.filter((each) => each !== id) : [...selected, id];
}
