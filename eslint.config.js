// ESLint for the editor (TypeScript, Vue), the game runtime (plain browser scripts) and the Node tooling.
// Formatting is Prettier's job: eslint-config-prettier comes last and turns off every rule it would fight.
import js from '@eslint/js';
import { defineConfig } from 'eslint/config';
import prettier from 'eslint-config-prettier';
import vue from 'eslint-plugin-vue';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// Names one runtime script defines for the others (store.js, the managers, the embedded markup core).
const runtimeGlobals = Object.fromEntries(
  ['log', 'logWarning', 'logError', 'Assets', 'Store', 'SceneManager', 'AudioManager', 'MarkupCore', 'createEmitter'].map((name) => [
    name,
    'readonly',
  ]),
);

// Unused arguments, variables and caught errors are named with a leading underscore when a signature needs them.
const unusedVars = { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrorsIgnorePattern: '^_', ignoreRestSiblings: true };

// Import boundaries, checked on the import text (relative paths included).
const boundaries = [
  {
    // The project layer is below the shell: the shell may use it, never the reverse.
    files: ['editor/src/project/**'],
    patterns: [{ regex: '(^|/)shell(/|$)', message: 'project/ never imports shell/; move the code or pass it in.' }],
  },
  {
    // Models are pure: testable in Node, usable from any view or store.
    files: ['**/model/**'],
    paths: ['vue', 'pinia', 'vue-i18n'].map((name) => ({ name, message: 'A model never imports Vue, Pinia or vue-i18n.' })),
    patterns: [{ regex: '\\.vue$|^@vue/', message: 'A model never imports Vue.' }],
  },
  {
    // Views reach storage through the store and the ports, never a back-end or the bridge itself.
    files: ['editor/src/**/*.vue', 'editor/src/**/view/**'],
    patterns: [
      {
        regex:
          '(^|/)storage/(baseBackend|browserBackend|deviceBackend|desktopBackend|handleBackend|handleStore|detect|hostBridge)(\\.ts)?$',
        message: 'Views never import storage implementations; go through the project store or a port.',
      },
    ],
  },
];

// One rule holds all the boundaries a file falls under, since a later config replaces a rule's options whole:
// every combination of boundaries gets its own entry. Counting up the bit masks puts each combination after all of
// its parts, so for any file the entry with all of its boundaries comes last and wins.
function boundaryConfigs() {
  const subsets = [];
  for (let mask = 1; mask < 1 << boundaries.length; mask++) subsets.push(boundaries.filter((_, i) => mask & (1 << i)));
  return subsets.map((subset) => {
    // Each file glob of the entry is one pick from every boundary of the subset, all of which must match.
    const files = subset.reduce((picks, boundary) => picks.flatMap((pick) => boundary.files.map((glob) => [...pick, glob])), [[]]);
    return {
      files,
      rules: {
        'no-restricted-imports': [
          'error',
          { paths: subset.flatMap((b) => b.paths ?? []), patterns: subset.flatMap((b) => b.patterns ?? []) },
        ],
      },
    };
  });
}

export default defineConfig(
  {
    ignores: [
      'build/',
      'editor/dist/',
      'templates/',
      'e2e/fixtures/',
      'e2e/browser/fixtures/',
      'editor/src/scene/compiler/golden/',
      // Game templates with @@PLACEHOLDER@@ slots: not JavaScript until the build fills them.
      'runtime-templates/main.js',
      'runtime-templates/runtime.js',
      'runtime-templates/store.js',
      'runtime-templates/managers/sceneManager.js',
    ],
  },
  js.configs.recommended,
  tseslint.configs.recommended,
  vue.configs['flat/recommended'],
  {
    files: ['**/*.vue'],
    languageOptions: { parserOptions: { parser: tseslint.parser } },
    // Components are TypeScript: vue-tsc checks their names, as for .ts files.
    rules: { 'no-undef': 'off' },
  },
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', unusedVars],
      // Tests match column-aligned output (log lines, progress bars) literally; the spaces are what is checked.
      'no-regex-spaces': 'off',
      // A directive such as v-tooltip sits beside the aria-label it repeats, among the attributes; the rest of the
      // recommended order (definition, v-for, v-if … attributes, events, content) still holds.
      'vue/attributes-order': [
        'error',
        {
          order: [
            'DEFINITION',
            'LIST_RENDERING',
            'CONDITIONALS',
            'RENDER_MODIFIERS',
            'GLOBAL',
            ['UNIQUE', 'SLOT'],
            'TWO_WAY_BINDING',
            ['OTHER_DIRECTIVES', 'ATTR_DYNAMIC', 'ATTR_STATIC', 'ATTR_SHORTHAND_BOOL'],
            'EVENTS',
            'CONTENT',
          ],
        },
      ],
    },
  },
  {
    files: ['editor/src/**', 'public/**', 'host/src/bridge/page/**', 'host/src/player/page/**'],
    languageOptions: { globals: { ...globals.browser } },
  },
  {
    files: ['editor/src/**/*.test.ts', 'editor/src/**/testing/**', 'editor/vite.config.ts', 'vitest.config.ts', 'eslint.config.js'],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    files: ['scripts/**', 'bench/**', 'e2e/**'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    // The game runtime: classic scripts sharing one page's global scope. Their top-level names are the API the
    // other scripts (and scene scripts) use, so only locals are checked for use.
    files: ['runtime-templates/**/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, ...runtimeGlobals } },
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { ...unusedVars, vars: 'local' }],
      // Each script defines one of the shared names itself.
      'no-redeclare': ['error', { builtinGlobals: false }],
    },
  },
  {
    files: [
      'runtime-templates/managers/particleEngine.js',
      'runtime-templates/managers/ox3dPlayer.js',
      'runtime-templates/managers/spinePlayerLoader.js',
      'runtime-templates/managers/spineAtlas.js',
    ],
    languageOptions: { sourceType: 'module' },
  },
  {
    files: ['runtime-templates/**/*.ts', 'runtime-templates/testing/**'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: ['public/game-preview-sw.js'],
    languageOptions: { globals: { ...globals.serviceworker } },
  },
  {
    // Tests mount small throw-away components beside the cases that use them.
    files: ['**/*.test.ts'],
    rules: { 'vue/one-component-per-file': 'off' },
  },
  ...boundaryConfigs(),
  prettier,
);
