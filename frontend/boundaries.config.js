// The import boundaries of src/, as lint rules on resolved paths: every folder of src/ stands in one
// layer, and a layer imports only from the layers it names. Tests and their fixtures draw pages inside
// every slice and are left out.
import boundariesPlugin from 'eslint-plugin-boundaries';

/** The pages' folders: each holds one page (or two, settings) whole. */
export const pageFolders = ['appearance', 'logs', 'memory', 'product', 'settings', 'workbench'];

/** The bridge modules that call the native side; only the top-level files of src/ wire them in. */
const nativeBridge = ['deviceApi', 'desktop', 'downloads', 'environment', 'windowApi'];

const either = (names) => (names.length === 1 ? names[0] : `{${names.join(',')}}`);

/** The folders of src/ by layer, from the top down. */
const layerFolders = {
  page: pageFolders,
  frame: ['frame'],
  pagePart: ['connection', 'settingDrafts'],
  shell: ['appState'],
  domain: ['readerModule', 'bytes', 'logBook'],
  simulator: ['simulator'],
  component: ['components'],
  bridge: ['bridge'],
  base: ['shared', 'i18n'],
  asset: ['assets', 'styles'],
};

export const placedFolders = Object.values(layerFolders).flat();

/** The layers as the plugin's elements; the first that matches a file holds it. */
const elements = [
  { type: 'application', pattern: 'src/*.{ts,tsx}', mode: 'file' },
  { type: 'nativeCall', pattern: `src/bridge/${either(nativeBridge)}.ts`, mode: 'file' },
  ...Object.entries(layerFolders).map(([type, folders]) => ({ type, pattern: `src/${either(folders)}` })),
  // A folder named in no layer: nothing may be imported from it, nor by it.
  { type: 'unplaced', pattern: 'src/*' },
];

const to = (...types) => ({ to: { element: { types } } });
const sameFolder = { dependency: { relationship: { to: 'internal' } } };
const nativeTypes = { to: { element: { types: ['nativeCall'] } }, dependency: { kind: 'type' } };
const below = {
  frame: ['pagePart', 'shell', 'domain', 'component', 'bridge', 'base', 'asset'],
  pagePart: ['pagePart', 'shell', 'domain', 'component', 'bridge', 'base', 'asset'],
  shell: ['shell', 'domain', 'component', 'bridge', 'base', 'asset'],
  domain: ['domain', 'component', 'bridge', 'base', 'asset'],
  simulator: ['simulator', 'domain', 'bridge', 'base'],
  component: ['component', 'base', 'asset'],
  bridge: ['bridge', 'nativeCall', 'base'],
  base: ['base', 'asset'],
};

/** Who may import whom; anything not allowed here is refused. */
const policies = [
  {
    from: { element: { type: 'application' } },
    allow: to('application', 'page', 'frame', 'pagePart', 'shell', 'domain', 'component', 'nativeCall', 'bridge', 'base', 'asset'),
  },
  { from: { element: { type: 'page' } }, allow: [sameFolder, to(...below.frame), nativeTypes] },
  ...Object.entries(below).map(([type, types]) => ({ from: { element: { type } }, allow: [to(...types), nativeTypes] })),
  { from: { element: { type: 'nativeCall' } }, allow: to(...below.bridge) },
  // The bridge's device calls load the in-page simulator lazily, and only they.
  {
    from: { element: { type: 'nativeCall' } },
    allow: { to: { element: { types: ['simulator'] } }, dependency: { nodeKind: 'dynamic-import' } },
  },
];

const sources = ['src/**/*.{ts,tsx}'];
const tests = ['src/**/*.test.{ts,tsx}', 'src/**/fixtures/**'];

export const boundaries = [
  {
    files: sources,
    ignores: tests,
    plugins: { boundaries: boundariesPlugin },
    settings: {
      'boundaries/elements': elements,
      'boundaries/include': sources,
      'import/resolver': { node: { extensions: ['.ts', '.tsx', '.js', '.json'] } },
    },
    rules: {
      'boundaries/dependencies': ['error', { default: 'disallow', policies }],
    },
  },
];
