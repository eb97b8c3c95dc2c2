// A range input, optionally drawn by track and thumb images, calling script methods with its value.
import { handlerCall, handlerListener, jsString, num, cssRule } from '../compiler/emit';
import { plainCompiler, type NodeDescriptor } from './descriptor';
import { disabledLine } from './shared';

export interface SliderProps {
  min: number;
  max: number;
  value: number;
  step: number;
  /** Called on every change, with the value first. */
  action: string;
  /** Called when a change is committed. */
  actionEnd: string;
  trackSrc: string;
  handleSrc: string;
  /** Kept and shown in the editor; the game does not draw it. */
  fillSrc: string;
  /** Not created with a new node. */
  disabled?: boolean;
}

export const sliderNode: NodeDescriptor<'slider'> = {
  type: 'slider',
  labelKey: 'sceneNode.type.slider',
  size: { w: 220, h: 24 },
  defaults: () => ({ min: 0, max: 100, value: 50, step: 1, action: '', actionEnd: '', trackSrc: '', handleSrc: '', fillSrc: '' }),
  fields: [
    { key: 'min', labelKey: 'sceneNode.field.min', kind: 'number' },
    { key: 'max', labelKey: 'sceneNode.field.max', kind: 'number' },
    { key: 'value', labelKey: 'sceneNode.field.value', kind: 'number' },
    { key: 'step', labelKey: 'sceneNode.field.step', kind: 'number' },
    { key: 'action', labelKey: 'sceneNode.field.onChange', kind: 'handler' },
    { key: 'actionEnd', labelKey: 'sceneNode.field.onChangeEnd', kind: 'handler' },
    { key: 'trackSrc', labelKey: 'sceneNode.field.trackImage', kind: 'asset', asset: 'image' },
    { key: 'handleSrc', labelKey: 'sceneNode.field.handleImage', kind: 'asset', asset: 'image' },
    { key: 'fillSrc', labelKey: 'sceneNode.field.fillImage', kind: 'asset', asset: 'image' },
    { key: 'disabled', labelKey: 'sceneNode.field.disabled', kind: 'boolean' },
  ],
  embeds: false,
  module: null,
  compiler: {
    ...plainCompiler,
    element: () => 'input',
    declarations(node) {
      const p = node.props;
      const d: string[] = [];
      if (p.trackSrc || p.handleSrc) d.push('-webkit-appearance: none; appearance: none;');
      d.push(p.disabled ? 'cursor: not-allowed;' : 'cursor: pointer;');
      if (p.disabled) d.push(disabledLine);
      return d;
    },
    trailingRules(node, selector, ctx) {
      const p = node.props;
      const rules: string[] = [];
      if (p.trackSrc)
        rules.push(
          cssRule(`${selector}::-webkit-slider-runnable-track`, [`background: ${ctx.assetUrl(p.trackSrc)} center/100% 100% no-repeat;`]),
        );
      if (p.handleSrc) {
        rules.push(
          cssRule(`${selector}::-webkit-slider-thumb`, [
            `-webkit-appearance: none; width: 24px; height: 24px; background: ${ctx.assetUrl(p.handleSrc)} center/contain no-repeat; border: none; margin-top: -10px;`,
          ]),
        );
      }
      return rules;
    },
    statements(node, v) {
      const p = node.props;
      const s = [`${v}.type = "range";`];
      for (const [field, fallback] of [
        ['min', 0],
        ['max', 100],
        ['value', 50],
        ['step', 1],
      ] as const) {
        s.push(`${v}.${field} = ${jsString(String(num(p[field], fallback)))};`);
      }
      handlerListener(v, 'input', handlerCall(p.action, [`parseFloat(${v}.value)`]), s);
      handlerListener(v, 'change', handlerCall(p.actionEnd, [`parseFloat(${v}.value)`]), s);
      if (p.disabled) s.push(`${v}.disabled = true;`);
      return s;
    },
  },
};
