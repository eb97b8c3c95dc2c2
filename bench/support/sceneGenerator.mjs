// Generated scene documents for benchmarks: trees of mixed node types, the same every run.

/** A generator of scene roots; the same seed gives the same scenes. */
export function createSceneGenerator(seed = 7) {
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const types = ['container', 'text', 'image', 'button', 'slider', 'checkbox', 'textinput', 'marker', 'particles'];
  let counter = 0;

  function makeNode(type) {
    const id = `${type.slice(0, 3)}-${(counter++).toString(16).padStart(8, '0')}-0000`;
    const props = {
      text: {
        content: `Line ${counter} with \`ticks\` and \${braces}`,
        fontSize: 24,
        color: '#fff',
        states: [{ name: 'show', css: ['opacity: 1'] }],
      },
      image: { src: `assets/images/Picture ${counter}.png`, objectFit: random() < 0.3 ? 'tile' : 'contain', flipH: random() < 0.2 },
      button: {
        src: 'assets/ui/Button.png',
        hoverSrc: 'assets/ui/Button Hover.png',
        action: 'runAction',
        actionTarget: `choose(${counter})`,
      },
      slider: { min: 0, max: 10, value: 5, action: 'setValue' },
      checkbox: { label: 'Option', changeAction: 'toggle' },
      textinput: { placeholder: 'Name', changeAction: 'typed' },
      container: { background: 'rgba(0,0,0,0.4)', layout: random() < 0.3 ? 'row' : 'none', css: ['filter: blur(1px)'] },
      particles: { emissionRate: 20 },
      marker: { referenceable: true },
    }[type];
    return {
      name: `${type} ${counter}`,
      id,
      type,
      visible: true,
      x: Math.round(random() * 1200),
      y: Math.round(random() * 700),
      w: 120,
      h: 40,
      rotation: random() < 0.2 ? 15 : 0,
      scaleX: 1,
      scaleY: 1,
      skewX: 0,
      skewY: 0,
      originX: 50,
      originY: 50,
      opacity: 1,
      zIndex: 0,
      props,
      children: [],
    };
  }

  /** A scene of `size` nodes: containers take the next few nodes as children. */
  function makeScene(size, script = 'onEnter() {},\nchoose(n) { this.n = n; },') {
    const root = { id: '__root__', type: 'container', name: 'Scene', props: { bgColor: '#000', script }, children: [] };
    const open = [root];
    for (let i = 0; i < size; i++) {
      const node = makeNode(types[Math.floor(random() * types.length)]);
      open[Math.floor(random() * open.length)].children.push(node);
      if (node.type === 'container') open.push(node);
    }
    return root;
  }

  return { makeScene };
}
