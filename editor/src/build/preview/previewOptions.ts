/** What the play commands tell the preview about the game they built. */
export interface PreviewOptions {
  /** The project name, or "Game" when there is none. */
  title: string;
  width: number;
  height: number;
}

export const defaultGameTitle = 'Game';
export const defaultStageSize = { width: 1024, height: 768 } as const;
