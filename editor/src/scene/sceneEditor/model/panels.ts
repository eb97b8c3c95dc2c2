// The widths the side panels may take.
export type PanelSide = 'tree' | 'inspector';

export const panelLimits: Readonly<Record<PanelSide, { min: number; max: number }>> = {
  tree: { min: 160, max: 480 },
  inspector: { min: 200, max: 520 },
};

export const clampPanelWidth = (side: PanelSide, width: number) =>
  Math.round(Math.min(panelLimits[side].max, Math.max(panelLimits[side].min, width)));
