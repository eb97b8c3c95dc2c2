// A button drawn by its images (normal, hover, pressed) that changes scene or calls a script method;
// its children are its label.
import { assetPath, cssRule, cssUrl, handlerCall, jsString } from '../compiler/emit';
import { plainCompiler, type NodeDescriptor } from './descriptor';
import { fitOptions } from './shared';

export interface ButtonProps {
  src: string;
  hoverSrc: string;
  pressSrc: string;
  objectFit: 'contain' | 'cover' | 'fill';
  action: 'none' | 'changeScene' | 'runAction';
  /** The target scene's key for "changeScene", a handler reference for "runAction". */
  actionTarget: string;
}

const fitSize = (fit: unknown) =>
  fit === 'fill' ? '100% 100%' : fit === 'none' ? 'auto' : typeof fit === 'string' && fit ? fit : 'contain';

export const buttonNode: NodeDescriptor<'button'> = {
  type: 'button',
  labelKey: 'sceneNode.type.button',
  size: { w: 220, h: 80 },
  defaults: () => ({ src: '', hoverSrc: '', pressSrc: '', objectFit: 'contain', action: 'none', actionTarget: '' }),
  fields: [
    { key: 'src', labelKey: 'sceneNode.field.image', kind: 'asset', asset: 'image' },
    { key: 'hoverSrc', labelKey: 'sceneNode.field.hoverImage', kind: 'asset', asset: 'image' },
    { key: 'pressSrc', labelKey: 'sceneNode.field.pressImage', kind: 'asset', asset: 'image' },
    { key: 'objectFit', labelKey: 'sceneNode.field.objectFit', kind: 'select', options: fitOptions },
    {
      key: 'action',
      labelKey: 'sceneNode.field.action',
      kind: 'select',
      options: [
        { value: 'none', labelKey: 'sceneNode.option.none' },
        { value: 'changeScene', labelKey: 'sceneNode.option.changeScene' },
        { value: 'runAction', labelKey: 'sceneNode.option.event' },
      ],
    },
    { key: 'actionTarget', labelKey: 'sceneNode.field.targetScene', kind: 'sceneKey', when: { key: 'action', is: ['changeScene'] } },
    { key: 'actionTarget', labelKey: 'sceneNode.field.event', kind: 'handler', when: { key: 'action', is: ['runAction'] } },
  ],
  embeds: false,
  module: null,
  compiler: {
    ...plainCompiler,
    element: () => 'button',
    declarations: (node) => [
      'display: block;',
      'cursor: pointer;',
      'border: none; background-color: transparent; padding: 0;',
      '-webkit-appearance: none; appearance: none;',
      'font: inherit;',
      'color: inherit;',
      'background-repeat: no-repeat;',
      'background-position: center;',
      `background-size: ${fitSize(node.props.objectFit)};`,
    ],
    trailingRules: (_node, selector) => [cssRule(`${selector}::-moz-focus-inner`, ['border: 0; padding: 0;'])],
    statements(node, v) {
      const p = node.props;
      const s = [`${v}.type = "button";`];
      const image = (src: unknown) => jsString(src ? cssUrl(assetPath(src)) : '');
      if (p.src) s.push(`${v}.style.backgroundImage = ${image(p.src)};`);
      if (p.hoverSrc) {
        s.push(`${v}.addEventListener("mouseenter", () => { ${v}.style.backgroundImage = ${image(p.hoverSrc)}; });`);
        s.push(`${v}.addEventListener("mouseleave", () => { ${v}.style.backgroundImage = ${image(p.src)}; });`);
      }
      if (p.pressSrc) {
        s.push(`${v}.addEventListener("mousedown", () => { ${v}.style.backgroundImage = ${image(p.pressSrc)}; });`);
        s.push(`${v}.addEventListener("mouseup", () => { ${v}.style.backgroundImage = ${image(p.hoverSrc || p.src)}; });`);
      }
      if (p.action === 'changeScene' && typeof p.actionTarget === 'string' && p.actionTarget.trim()) {
        s.push(`${v}.addEventListener("click", () => { SceneManager.SwitchScene(${jsString(p.actionTarget.trim())}); });`);
      } else if (p.action === 'runAction') {
        const call = handlerCall(p.actionTarget);
        if (call) s.push(`${v}.addEventListener("click", () => { ${call}; });`);
      }
      return s;
    },
  },
};
