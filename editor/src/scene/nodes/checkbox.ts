// A label holding a check box and its text; optional images replace the box and the tick.
import { assetPath, cssString, escapeTemplate, handlerCall, handlerListener, isSet, jsString, num } from '../compiler/emit';
import { plainCompiler, type NodeDescriptor } from './descriptor';
import { disabledLine } from './shared';

export interface CheckboxProps {
  label: string;
  checked: boolean;
  /** Called with the new checked state first. */
  changeAction: string;
  fontFamily: string;
  fontSize: number;
  color: string;
  checkboxSrc: string;
  tickSrc: string;
  boxSize: number;
  disabled: boolean;
}

export const checkboxNode: NodeDescriptor<'checkbox'> = {
  type: 'checkbox',
  labelKey: 'sceneNode.type.checkbox',
  size: { w: 160, h: 24 },
  defaults: () => ({
    label: 'Option',
    checked: false,
    changeAction: '',
    fontFamily: '',
    fontSize: 13,
    color: '',
    checkboxSrc: '',
    tickSrc: '',
    boxSize: 18,
    disabled: false,
  }),
  fields: [
    { key: 'label', labelKey: 'sceneNode.field.label', kind: 'text' },
    { key: 'checked', labelKey: 'sceneNode.field.checked', kind: 'boolean' },
    { key: 'changeAction', labelKey: 'sceneNode.field.onChange', kind: 'handler' },
    { key: 'fontFamily', labelKey: 'sceneNode.field.font', kind: 'font' },
    { key: 'fontSize', labelKey: 'sceneNode.field.fontSize', kind: 'number', min: 0, unit: 'px' },
    { key: 'color', labelKey: 'sceneNode.field.colour', kind: 'colour' },
    { key: 'checkboxSrc', labelKey: 'sceneNode.field.boxImage', kind: 'asset', asset: 'image' },
    { key: 'tickSrc', labelKey: 'sceneNode.field.tickImage', kind: 'asset', asset: 'image' },
    { key: 'boxSize', labelKey: 'sceneNode.field.boxSize', kind: 'number', min: 0, unit: 'px' },
    { key: 'disabled', labelKey: 'sceneNode.field.disabled', kind: 'boolean' },
  ],
  embeds: false,
  module: null,
  compiler: {
    ...plainCompiler,
    element: () => 'label',
    declarations(node) {
      const { disabled } = node.props;
      const d = [
        'display: flex; align-items: center; gap: 8px;',
        `${disabled ? 'cursor: not-allowed;' : 'cursor: pointer;'} user-select: none;`,
      ];
      if (disabled) d.push(disabledLine);
      return d;
    },
    statements(node, v) {
      const p = node.props;
      const s = [`const ${v}_cb = document.createElement("input");`, `${v}_cb.type = "checkbox";`];
      if (p.checked) s.push(`${v}_cb.checked = true;`);
      s.push(
        `const ${v}_lbl = document.createElement("span");`,
        `${v}_lbl.textContent = \`${escapeTemplate(String(p.label ?? 'Option'))}\`;`,
      );
      s.push(`${v}.appendChild(${v}_cb);`, `${v}.appendChild(${v}_lbl);`);
      handlerListener(v + '_cb', 'change', handlerCall(p.changeAction, [`${v}_cb.checked`]), s);
      if (p.disabled) s.push(`${v}_cb.disabled = true;`);
      if (isSet(p.color)) s.push(`${v}_lbl.style.color = ${jsString(p.color)};`);
      if (isSet(p.fontFamily)) s.push(`${v}_lbl.style.fontFamily = ${jsString(`${cssString(String(p.fontFamily))}, sans-serif`)};`);
      if (isSet(p.fontSize)) s.push(`${v}_lbl.style.fontSize = ${jsString(`${num(p.fontSize, 13)}px`)};`);
      if (!p.checkboxSrc) return s;
      const box = `${num(p.boxSize, 18)}px`;
      s.push(
        `const ${v}_cbi = document.createElement("img");`,
        `${v}_cbi.src = ${jsString(assetPath(p.checkboxSrc))};`,
        `${v}_cbi.style.width = ${jsString(box)};`,
        `${v}_cbi.style.height = ${jsString(box)};`,
        `${v}_cbi.style.objectFit = "contain";`,
      );
      if (!p.tickSrc) {
        s.push(`${v}.replaceChild(${v}_cbi, ${v}_cb);`);
        return s;
      }
      s.push(
        `const ${v}_tki = document.createElement("img");`,
        `${v}_tki.src = ${jsString(assetPath(p.tickSrc))};`,
        `${v}_tki.style.width = ${jsString(box)};`,
        `${v}_tki.style.height = ${jsString(box)};`,
        `${v}_tki.style.objectFit = "contain";`,
        `${v}_tki.style.position = "absolute";`,
        `${v}_tki.style.inset = "0";`,
        `${v}_tki.style.display = ${p.checked ? '""' : '"none"'};`,
        `${v}_tki.style.pointerEvents = "none";`,
      );
      // The box image stands where the input was; the tick lies over it and follows the state.
      s.push(
        `const ${v}_box = document.createElement("span");`,
        `${v}_box.style.position = "relative";`,
        `${v}_box.style.display = "inline-block";`,
        `${v}_box.appendChild(${v}_cbi);`,
        `${v}_box.appendChild(${v}_tki);`,
        `${v}.replaceChild(${v}_box, ${v}_cb);`,
      );
      const change = handlerCall(p.changeAction, ['checked']);
      s.push(
        `${v}_cbi.addEventListener("click", (e) => { e.preventDefault(); const checked = ${v}_tki.style.display === "none"; ${v}_tki.style.display = checked ? "" : "none"; ${v}_cb.checked = checked;${change ? ` ${change};` : ''} });`,
      );
      return s;
    },
  },
};
