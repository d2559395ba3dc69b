// The import boundaries of src/, as lint rules on resolved paths: every folder of src/ stands in one
// layer, and a layer imports only from the layers it names. Tests and their fixtures draw pages inside
// every slice and are left out.
import boundariesPlugin from 'eslint-plugin-boundaries';

/** The pages' folders: each holds one page (or two, settings) whole. */
const pageFolders = ['appearance', 'logs', 'memory', 'product', 'settings', 'workbench'];

/** The bridge modules that call the native side; only the top-level files of src/ wire them in. */
const nativeBridge = ['deviceApi', 'desktop', 'downloads', 'environment', 'windowApi'];

/** A glob that matches any of the names. */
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

/** The layers as the plugin's elements; the first that matches a file's folder holds it. */
const elements = [
  ...Object.entries(layerFolders).map(([type, folders]) => ({ type, pattern: `src/${either(folders)}` })),
  // A folder named in no layer: nothing may be imported from it, nor by it.
  { type: 'unplaced', pattern: 'src/*' },
];

/** The files that are a layer of their own: the application's top-level files, and the bridge's native calls. */
const files = [
  { category: 'application', pattern: 'src/*.{ts,tsx}' },
  { category: 'nativeCall', pattern: `src/bridge/${either(nativeBridge)}.ts` },
];

const to = (...types) => ({ to: { element: { types } } });
const application = { file: { categories: ['application'] } };
const nativeCall = { file: { categories: ['nativeCall'] } };
const below = {
  page: ['pagePart', 'shell', 'domain', 'component', 'bridge', 'base', 'asset'],
  frame: ['pagePart', 'shell', 'domain', 'component', 'bridge', 'base', 'asset'],
  pagePart: ['pagePart', 'shell', 'domain', 'component', 'bridge', 'base', 'asset'],
  shell: ['shell', 'domain', 'component', 'bridge', 'base', 'asset'],
  domain: ['domain', 'component', 'bridge', 'base', 'asset'],
  simulator: ['simulator', 'domain', 'bridge', 'base'],
  component: ['component', 'base', 'asset'],
  bridge: ['bridge', 'base'],
  base: ['base', 'asset'],
};

/** Who may import whom; anything not allowed here is refused, and a later policy overrides an earlier one. */
const policies = [
  ...Object.entries(below).map(([type, types]) => ({ from: { element: { type } }, allow: to(...types) })),
  {
    from: application,
    allow: [{ to: application }, to('page', 'frame', 'pagePart', 'shell', 'domain', 'component', 'bridge', 'base', 'asset')],
  },
  // Only the application wires in the bridge's native calls; below it they are used as types.
  {
    from: { element: { types: Object.keys(below).filter((type) => type !== 'bridge') } },
    disallow: { to: nativeCall, dependency: { kind: 'value' } },
  },
  // The bridge's device calls load the in-page simulator lazily, and only they.
  {
    from: nativeCall,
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
      'boundaries/files': files,
      'boundaries/include': sources,
      'import/resolver': { node: { extensions: ['.ts', '.tsx', '.js', '.json'] } },
    },
    rules: {
      'boundaries/dependencies': ['error', { default: 'disallow', policies }],
    },
  },
];
