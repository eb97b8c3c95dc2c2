// Where the canvas draws a node differently from the game. Adopted after the scene's sheet, so
// these important declarations win over the scene's at equal specificity.
import { selectionColour } from '../../model/nodeColours';

export const editorSheetText = `
:host { position: absolute; inset: 0; font-family: Arial, sans-serif; font-size: 16px; color: white; }
.ox-stage-root { position: absolute; inset: 0; }
.ox-hidden { opacity: 0 !important; pointer-events: none !important; }
.ox-text { white-space: pre-wrap !important; overflow-wrap: break-word !important; overflow: hidden !important; }
.ox-outlines .ox-node:not(.ox-selected):not(.ox-marker):not(.ox-animator) {
  outline: 2px dashed rgba(255, 255, 255, 0.3) !important; outline-offset: -2px !important;
}
.ox-marker, .ox-animator { overflow: visible !important; }
.ox-pin {
  position: absolute; left: -8px; top: -8px; width: 16px; height: 16px; box-sizing: border-box;
  border-radius: 50%; border: 2px solid var(--ox-type); background: rgba(0, 0, 0, 0.65);
  color: var(--ox-type); font: 9px/12px Arial, sans-serif; text-align: center; overflow: hidden;
}
.ox-selected > .ox-pin { border-color: ${selectionColour}; }
.ox-placeholder, .ox-video {
  position: absolute; inset: 0; display: flex; align-items: center; justify-content: center;
  font: 12px Arial, sans-serif; color: rgba(255, 255, 255, 0.65); text-align: center; overflow: hidden;
  white-space: nowrap; pointer-events: none;
}
.ox-video { background: rgba(0, 0, 0, 0.55); }
.ox-dashed { border: 2px dashed rgba(255, 255, 255, 0.45); box-sizing: border-box; }
.ox-badge-action {
  position: absolute; right: 2px; bottom: 2px; max-width: calc(100% - 4px); overflow: hidden; white-space: nowrap;
  font: 11px Arial, sans-serif; background: rgba(0, 0, 0, 0.65); color: #fff; padding: 1px 4px; border-radius: 3px;
}
.ox-instance-content { position: absolute; inset: 0; }
/* Animation layers cover their parent whole; presses go to the nodes inside them. */
[data-ox-layer] { pointer-events: none !important; }
`;
