// The Spine loader as the editor's TypeScript sees it: only what the editor calls on a player.
export interface SpinePlayerLike {
  skeleton: { data: { animations: { name: string }[] } } | null;
  setAnimation(animation: string, loop?: boolean): void;
  dispose(): void;
}

export interface SpineMountOptions {
  skeletonUrl?: string;
  atlasUrl?: string;
  resolveTextureUrl?: (page: string) => unknown;
  animation?: string;
  loop?: boolean;
  success?: (player: SpinePlayerLike) => void;
  [setting: string]: unknown;
}

export declare function mountSpinePlayer(container: HTMLElement, options?: SpineMountOptions): Promise<SpinePlayerLike | null>;
