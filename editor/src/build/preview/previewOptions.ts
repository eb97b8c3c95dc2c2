import { settingDefault } from '../../project/settings/settingsSchema';

/** What the play commands tell the preview about the game they built. */
export interface PreviewOptions {
  /** The project name, or "Game" when there is none. */
  title: string;
  width: number;
  height: number;
  /** The stage colour ("#rrggbb"), shown by a preview window while the game loads. */
  background?: string;
}

export const defaultGameTitle = 'Game';
// The preview window shows the game's runtime, so it falls back to the size the build gives the game.
export const defaultStageSize = { width: settingDefault('display.width', 'build'), height: settingDefault('display.height', 'build') } as const;
