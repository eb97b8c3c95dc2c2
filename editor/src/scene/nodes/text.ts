// Text with line breaks kept, styled by its own fields and, optionally, a project text style.
import { cssList, cssString, escapeTemplate, groupRules, isSet, keyframeRules, num } from '../compiler/emit';
import { plainCompiler, type NodeDescriptor } from './descriptor';

export interface TextProps {
  content: string;
  styleKey: string;
  fontFamily: string;
  fontSize: number;
  fontWeight: 300 | 400 | 600 | 700 | 900;
  fontStyle: 'normal' | 'italic';
  color: string;
  textAlign: 'left' | 'right' | 'center' | 'justify';
  lineHeight: number;
  letterSpacing: number;
}

export const textNode: NodeDescriptor<'text'> = {
  type: 'text',
  labelKey: 'sceneNode.type.text',
  size: { w: 320, h: 80 },
  defaults: () => ({
    content: 'New text node',
    styleKey: '',
    fontFamily: '',
    fontSize: 20,
    fontWeight: 400,
    fontStyle: 'normal',
    color: '',
    textAlign: 'left',
    lineHeight: 1.55,
    letterSpacing: 0,
  }),
  fields: [
    { key: 'content', labelKey: 'sceneNode.field.content', kind: 'text', multiline: true },
    { key: 'styleKey', labelKey: 'sceneNode.field.textStyle', kind: 'textStyle' },
    { key: 'fontFamily', labelKey: 'sceneNode.field.font', kind: 'font' },
    { key: 'fontSize', labelKey: 'sceneNode.field.fontSize', kind: 'number', min: 4, max: 200, unit: 'px' },
    {
      key: 'fontWeight',
      labelKey: 'sceneNode.field.fontWeight',
      kind: 'select',
      options: [
        { value: 300, labelKey: 'sceneNode.option.light' },
        { value: 400, labelKey: 'sceneNode.option.regular' },
        { value: 600, labelKey: 'sceneNode.option.semiBold' },
        { value: 700, labelKey: 'sceneNode.option.bold' },
        { value: 900, labelKey: 'sceneNode.option.black' },
      ],
    },
    { key: 'fontStyle', labelKey: 'sceneNode.field.fontStyle', kind: 'select', options: [{ value: 'normal' }, { value: 'italic' }] },
    { key: 'color', labelKey: 'sceneNode.field.colour', kind: 'colour' },
    {
      key: 'textAlign',
      labelKey: 'sceneNode.field.textAlign',
      kind: 'select',
      options: [{ value: 'left' }, { value: 'right' }, { value: 'center' }, { value: 'justify' }],
    },
    { key: 'lineHeight', labelKey: 'sceneNode.field.lineHeight', kind: 'number', min: 0.5, max: 3 },
    { key: 'letterSpacing', labelKey: 'sceneNode.field.letterSpacing', kind: 'number', min: -0.5, max: 1, unit: 'em' },
  ],
  embeds: false,
  module: null,
  compiler: {
    ...plainCompiler,
    declarations(node, ctx) {
      const p = node.props;
      const d: string[] = [];
      if (isSet(p.fontFamily)) d.push(`font-family: ${cssString(String(p.fontFamily))};`);
      d.push(`font-size: ${num(p.fontSize, 20)}px;`, `font-weight: ${num(p.fontWeight, 400)};`);
      if (isSet(p.fontStyle) && p.fontStyle !== 'normal') d.push(`font-style: ${p.fontStyle};`);
      if (isSet(p.color)) d.push(`color: ${p.color};`);
      if (isSet(p.textAlign)) d.push(`text-align: ${p.textAlign};`);
      if (isSet(p.lineHeight)) d.push(`line-height: ${num(p.lineHeight, 1.55)};`);
      if (num(p.letterSpacing, 0)) d.push(`letter-spacing: ${num(p.letterSpacing, 0)}em;`);
      d.push('white-space: pre-line;');
      const style = ctx.textStyle(p.styleKey);
      if (style) {
        if (style.font) d.push(`font-family: ${cssString(style.font)}, serif;`);
        d.push(...cssList(style.css));
      }
      return d;
    },
    leadingRules(node, selector, ctx) {
      const style = ctx.textStyle(node.props.styleKey);
      return style ? [...groupRules(selector, style.groups), ...keyframeRules(style.animations)] : [];
    },
    statements(node, v) {
      const { content } = node.props;
      return content !== undefined && content !== null ? [`${v}.textContent = \`${escapeTemplate(String(content))}\`;`] : [];
    },
  },
};
