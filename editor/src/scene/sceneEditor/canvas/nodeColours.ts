// Node type colours (canvas handles, markers). A copy until the scene editor's own table lands.
const colours: Record<string, string> = {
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

export const nodeColour = (type: string) => colours[type] ?? '#888';
export const SELECTION_COLOUR = '#c22849';
