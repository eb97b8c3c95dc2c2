// A text field, one line or many, calling a script method with its text on every edit.
import { cssRule, cssString, escapeTemplate, handlerCall, handlerListener, isSet, num } from '../compiler/emit';
import { plainCompiler, type NodeDescriptor } from './descriptor';

export interface TextInputProps {
  placeholder: string;
  /** The initial text. */
  value: string;
  multiline: boolean;
  /** Called with the current text first. */
  changeAction: string;
  fontFamily: string;
  fontSize: number;
  color: string;
  placeholderColor: string;
  overflow: 'hidden' | 'visible' | 'scroll' | 'auto';
  disabled: boolean;
}

export const textInputNode: NodeDescriptor<'textinput'> = {
  type: 'textinput',
  labelKey: 'sceneNode.type.textinput',
  size: { w: 220, h: 36 },
  defaults: () => ({
    placeholder: 'Type here...',
    value: '',
    multiline: false,
    changeAction: '',
    fontFamily: '',
    fontSize: 13,
    color: '',
    placeholderColor: 'rgba(255,255,255,0.4)',
    overflow: 'hidden',
    disabled: false,
  }),
  fields: [
    { key: 'placeholder', labelKey: 'sceneNode.field.placeholder', kind: 'text' },
    { key: 'value', labelKey: 'sceneNode.field.initialText', kind: 'text' },
    { key: 'multiline', labelKey: 'sceneNode.field.multiline', kind: 'boolean' },
    { key: 'changeAction', labelKey: 'sceneNode.field.onChange', kind: 'handler' },
    { key: 'fontFamily', labelKey: 'sceneNode.field.font', kind: 'font' },
    { key: 'fontSize', labelKey: 'sceneNode.field.fontSize', kind: 'number', min: 0, unit: 'px' },
    { key: 'color', labelKey: 'sceneNode.field.colour', kind: 'colour' },
    { key: 'placeholderColor', labelKey: 'sceneNode.field.placeholderColour', kind: 'colour' },
    {
      key: 'overflow',
      labelKey: 'sceneNode.field.overflow',
      kind: 'select',
      options: [{ value: 'hidden' }, { value: 'visible' }, { value: 'scroll' }, { value: 'auto' }],
    },
    { key: 'disabled', labelKey: 'sceneNode.field.disabled', kind: 'boolean' },
  ],
  embeds: false,
  module: null,
  compiler: {
    ...plainCompiler,
    element: (node) => (node.props.multiline ? 'textarea' : 'input'),
    declarations(node) {
      const p = node.props;
      const d = [
        'box-sizing: border-box;',
        'background: rgba(255,255,255,0.08);',
        'border: 1px solid rgba(255,255,255,0.2);',
        'border-radius: 4px;',
      ];
      if (isSet(p.color)) d.push(`color: ${p.color};`);
      d.push(p.multiline ? 'padding: 6px 8px;' : 'padding: 0 8px;');
      if (isSet(p.fontFamily)) d.push(`font-family: ${cssString(String(p.fontFamily))}, sans-serif;`);
      d.push(`font-size: ${num(p.fontSize, 13)}px; outline: none; resize: none;`, `overflow: ${p.overflow || 'hidden'};`);
      if (p.disabled) d.push('opacity: 0.45; pointer-events: none; cursor: not-allowed;');
      return d;
    },
    trailingRules: (node, selector) =>
      isSet(node.props.placeholderColor) ? [cssRule(`${selector}::placeholder`, [`color: ${node.props.placeholderColor};`])] : [],
    statements(node, v) {
      const p = node.props;
      const s: string[] = [];
      if (!p.multiline) s.push(`${v}.type = "text";`);
      if (isSet(p.placeholder)) s.push(`${v}.placeholder = \`${escapeTemplate(String(p.placeholder))}\`;`);
      if (isSet(p.value)) s.push(`${v}.value = \`${escapeTemplate(String(p.value))}\`;`);
      if (p.disabled) s.push(`${v}.disabled = true;`);
      handlerListener(v, 'input', handlerCall(p.changeAction, [`${v}.value`]), s);
      return s;
    },
  },
};
