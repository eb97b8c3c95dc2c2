// Placeholder values of the game's runtime files, each escaped for the place it lands in: HTML
// text and attributes in index.html, string-literal bodies and JSON in scripts.
import { jsString } from '../../scene/compiler/emit';

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]!);
}

/**
 * The stage colour for the style sheet: "#" and six hexadecimal digits as the settings store it,
 * or the three-digit short form of the same colours; null for anything else, which would be
 * written into the CSS as it stands.
 */
export function cssHexColour(value: unknown): string | null {
  return typeof value === 'string' && /^#(?:[0-9a-fA-F]{3}){1,2}$/.test(value) ? value : null;
}

/** The inside of a double-quoted script string, for templates that supply the quotes themselves. */
export const jsStringBody = (text: string) => jsString(text).slice(1, -1);

const classicScript = (src: string) => `<script src="${escapeHtml(src)}"></script>`;
const moduleScript = (src: string) => `<script type="module" src="${escapeHtml(src)}"></script>`;

/** The compiled file of a scene, as the scene manager also asks for it. */
export const sceneScriptUrl = (key: string) => `assets/scenes/${encodeURIComponent(key)}.js`;

export interface Modules {
  narrative: boolean;
  '3d': boolean;
  spine: boolean;
}

/** The import map for the module files of the 3D and Spine players; empty without either. */
export function importMap(modules: Modules): string {
  const imports: Record<string, string> = {};
  if (modules['3d']) {
    imports.three = './vendor/three/three.module.js';
    imports['three/addons/'] = './vendor/three/examples/jsm/';
  }
  if (modules.spine) imports['@esotericsoftware/spine-player'] = './vendor/spine/spine-player.js';
  if (Object.keys(imports).length === 0) return '';
  return ['<script type="importmap">', `{"imports": ${JSON.stringify(imports)}}`, '</script>'].join('\n');
}

/** The script elements of the optional modules. */
export function moduleScriptTags(modules: Modules): Record<'REVEALER_SCRIPT_TAG' | 'OX3D_PLAYER_SCRIPT_TAG' | 'SPINE_PLAYER_SCRIPT_TAG', string> {
  return {
    REVEALER_SCRIPT_TAG: modules.narrative ? classicScript('revealer.js') : '',
    OX3D_PLAYER_SCRIPT_TAG: modules['3d'] ? moduleScript('managers/ox3dPlayer.js') : '',
    SPINE_PLAYER_SCRIPT_TAG: modules.spine ? moduleScript('managers/spinePlayerLoader.js') : '',
  };
}

/** One script element per scene the page loads itself. */
export function sceneList(eager: readonly string[]): string {
  return eager.map((key) => classicScript(sceneScriptUrl(key))).join('\n');
}
