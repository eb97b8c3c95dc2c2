/** The bottom panels: the file browser and the animation window share the bottom edge. */

export type BottomPanel = 'fileBrowser' | 'animationWindow';

export const panelLimits: Record<BottomPanel, { initial: number; min: number; max: number }> = {
  fileBrowser: { initial: 240, min: 120, max: 600 },
  animationWindow: { initial: 280, min: 160, max: 600 },
};

export function clampPanelHeight(panel: BottomPanel, height: number): number {
  const { min, max } = panelLimits[panel];
  return Math.min(max, Math.max(min, Math.round(height)));
}
