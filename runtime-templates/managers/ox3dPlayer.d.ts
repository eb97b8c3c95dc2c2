// The 3D player as the editor's TypeScript sees it.
export interface Ox3dNode {
  type?: string;
  props?: Record<string, unknown>;
  children?: Ox3dNode[];
  [field: string]: unknown;
}

export interface Ox3dPlayerOptions {
  /** A model node's path → a URL to fetch it from; nothing leaves the node empty. */
  resolveAssetUrl?: (path: string) => unknown;
}

export declare class Ox3dPlayer {
  constructor(canvas: HTMLCanvasElement, options?: Ox3dPlayerOptions);
  readonly canvas: HTMLCanvasElement;
  readonly framesDrawn: number;
  mount(root: unknown): Promise<void>;
  resize(width: number, height: number): void;
  dispose(): void;
}

export declare function findRenderCamera(root: unknown): Ox3dNode | null;
