// The type colours shared by the tree's pips, the inspector's badge and the canvas's handles.

const typeColours: Readonly<Record<string, string>> = {
  container: '#7c6ff7',
  text: '#22d3ee',
  image: '#4ade80',
  video: '#fb923c',
  button: '#f59e0b',
  slider: '#60a5fa',
  checkbox: '#34d399',
  textinput: '#f472b6',
  scene: '#c084fc',
  scene3d: '#4ade80',
  spine: '#d946ef',
  marker: '#a3e635',
  animator: '#f43f5e',
  particles: '#eab308',
};

/** The colour of a node type; types this editor does not know are grey. */
export const nodeColour = (type: string): string => (Object.hasOwn(typeColours, type) ? typeColours[type]! : '#888');

/** Marks the selected node wherever it is drawn. */
export const selectionColour = '#c22849';
