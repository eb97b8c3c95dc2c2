// A box that holds other nodes, placed freely or flowing in a row, column or grid; optionally a drop zone.
import { handlerCall, isSet, jsString, num } from '../compiler/emit';
import { plainCompiler, type NodeDescriptor } from './descriptor';

export interface ContainerProps {
  background: string;
  borderRadius: number;
  overflow: 'visible' | 'hidden';
  borderWidth: number;
  borderColor: string;
  layout: 'none' | 'row' | 'column' | 'grid';
  gap: number;
  padding: number;
  alignItems: 'flex-start' | 'center' | 'flex-end' | 'stretch';
  justifyContent: 'flex-start' | 'center' | 'flex-end' | 'space-between' | 'space-around' | 'space-evenly';
  wrap: boolean;
  gridColumns: number;
  isDropZone: boolean;
  acceptGroups: string;
  onDropAction: string;
  highlightOnHover: boolean;
}

const flowing = { key: 'layout', is: ['row', 'column', 'grid'] } as const;
const dropZone = { key: 'isDropZone', is: [true] } as const;

export const containerNode: NodeDescriptor<'container'> = {
  type: 'container',
  labelKey: 'sceneNode.type.container',
  size: { w: 400, h: 300 },
  defaults: () => ({
    background: 'rgba(255,255,255,0.04)',
    borderRadius: 0,
    overflow: 'visible',
    borderWidth: 0,
    borderColor: '#ffffff',
    layout: 'none',
    gap: 8,
    padding: 0,
    alignItems: 'flex-start',
    justifyContent: 'flex-start',
    wrap: false,
    gridColumns: 3,
    isDropZone: false,
    acceptGroups: '',
    onDropAction: '',
    highlightOnHover: true,
  }),
  fields: [
    { key: 'background', labelKey: 'sceneNode.field.background', kind: 'colour' },
    { key: 'borderRadius', labelKey: 'sceneNode.field.borderRadius', kind: 'number', min: 0, max: 200, unit: 'px' },
    { key: 'overflow', labelKey: 'sceneNode.field.overflow', kind: 'select', options: [{ value: 'visible' }, { value: 'hidden' }] },
    { key: 'borderWidth', labelKey: 'sceneNode.field.borderWidth', kind: 'number', min: 0, unit: 'px' },
    { key: 'borderColor', labelKey: 'sceneNode.field.borderColour', kind: 'colour' },
    {
      key: 'layout',
      labelKey: 'sceneNode.field.layout',
      kind: 'select',
      options: [{ value: 'none' }, { value: 'row' }, { value: 'column' }, { value: 'grid' }],
    },
    { key: 'gap', labelKey: 'sceneNode.field.gap', kind: 'number', min: 0, unit: 'px', when: flowing },
    { key: 'padding', labelKey: 'sceneNode.field.padding', kind: 'number', min: 0, unit: 'px', when: flowing },
    {
      key: 'alignItems',
      labelKey: 'sceneNode.field.alignItems',
      kind: 'select',
      when: flowing,
      options: [{ value: 'flex-start' }, { value: 'center' }, { value: 'flex-end' }, { value: 'stretch' }],
    },
    {
      key: 'justifyContent',
      labelKey: 'sceneNode.field.justifyContent',
      kind: 'select',
      when: flowing,
      options: [
        { value: 'flex-start' },
        { value: 'center' },
        { value: 'flex-end' },
        { value: 'space-between' },
        { value: 'space-around' },
        { value: 'space-evenly' },
      ],
    },
    { key: 'wrap', labelKey: 'sceneNode.field.wrap', kind: 'boolean', when: { key: 'layout', is: ['row', 'column'] } },
    {
      key: 'gridColumns',
      labelKey: 'sceneNode.field.gridColumns',
      kind: 'number',
      min: 1,
      max: 12,
      step: 1,
      when: { key: 'layout', is: ['grid'] },
    },
    { key: 'isDropZone', labelKey: 'sceneNode.field.isDropZone', kind: 'boolean' },
    { key: 'acceptGroups', labelKey: 'sceneNode.field.acceptGroups', kind: 'text', when: dropZone },
    { key: 'onDropAction', labelKey: 'sceneNode.field.onDrop', kind: 'handler', when: dropZone },
    { key: 'highlightOnHover', labelKey: 'sceneNode.field.highlightOnHover', kind: 'boolean', when: dropZone },
  ],
  embeds: false,
  module: null,
  compiler: {
    ...plainCompiler,
    declarations(node) {
      const p = node.props;
      const d: string[] = [];
      if (isSet(p.background)) d.push(`background: ${p.background};`);
      if (num(p.borderRadius, 0)) d.push(`border-radius: ${num(p.borderRadius, 0)}px;`);
      d.push(`overflow: ${p.overflow || 'visible'};`);
      if (num(p.borderWidth, 0)) d.push(`border: ${num(p.borderWidth, 0)}px solid ${p.borderColor || '#fff'};`);
      if (p.layout && p.layout !== 'none') {
        if (p.layout === 'grid') d.push('display: grid;', `grid-template-columns: repeat(${num(p.gridColumns, 3)}, 1fr);`);
        else {
          d.push('display: flex;', `flex-direction: ${p.layout === 'column' ? 'column' : 'row'};`);
          if (p.wrap) d.push('flex-wrap: wrap;');
        }
        if (num(p.padding, 0)) d.push(`padding: ${num(p.padding, 0)}px;`);
        if (num(p.gap, 0)) d.push(`gap: ${num(p.gap, 0)}px;`);
        if (isSet(p.alignItems)) d.push(`align-items: ${p.alignItems};`);
        if (isSet(p.justifyContent)) d.push(`justify-content: ${p.justifyContent};`);
      }
      return d;
    },
    behaviour(node, v) {
      if (!node.props.isDropZone) return [];
      const call = handlerCall(node.props.onDropAction);
      return [
        `DragDropManager.registerDropZone(${v}, { acceptGroups: ${jsString(node.props.acceptGroups ?? '')}, onDrop: ${call ? `(data) => { ${call}; }` : 'undefined'}, highlightOnHover: ${node.props.highlightOnHover !== false} });`,
      ];
    },
    childrenFlow: (node) => !!node.props.layout && node.props.layout !== 'none',
  },
};
