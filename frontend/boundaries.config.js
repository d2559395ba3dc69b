// The import boundaries of src/, as lint rules: which folder may import which. Tests and their
// fixtures draw pages inside every slice and are left out.

/** The pages' folders: each holds one page (or two, settings) whole. */
const pages = ['appearance', 'logs', 'memory', 'product', 'settings', 'workbench'];

/** The bridge modules that call the native side; only the top-level files of src/ wire them in. */
const nativeBridge = ['deviceApi', 'desktop', 'downloads', 'environment', 'windowApi'];

const tests = ['src/**/*.test.{ts,tsx}', 'src/**/fixtures/**'];

/** An import, from a folder of src/, of one of the other folders (or top-level files) of src/. */
const anyOf = (names) => `^(?:\\.\\./)+(?:${names.join('|')})(?:/|$)`;

const top = ['App', 'main', 'firstPoll', 'pageTable'];

function folders(names, message) {
  return { regex: anyOf(names), message };
}

const simulator = { regex: anyOf(['simulator']), message: 'Only the bridge reaches the in-page simulator, and only lazily.' };

const native = {
  regex: `^(?:\\.\\./)+bridge/(?:${nativeBridge.join('|')})$`,
  allowTypeImports: true,
  message: 'Only the top-level files of src/ (App.tsx, main.tsx, firstPoll.ts) wire in the bridge modules that call the native side; take the call as an argument.',
};

function importRule(files, patterns) {
  return { files, ignores: tests, rules: { '@typescript-eslint/no-restricted-imports': ['error', { patterns }] } };
}

/** The rule for a group of folders below App.tsx: no native call, no simulator, and the given folders. */
function restrict(files, ...patterns) {
  return importRule(files, [native, simulator, ...patterns]);
}

const inside = (names) => names.map((name) => `src/${name}/**/*.{ts,tsx}`);

export const boundaries = [
  // Everywhere, also in top-level files: the simulator only through the bridge's lazy import.
  {
    files: ['src/**/*.{ts,tsx}'],
    ignores: [...tests, 'src/simulator/**', 'src/bridge/deviceApi.ts'],
    rules: {
      'no-restricted-syntax': ['error', {
        selector: 'ImportExpression[source.value=/(^|\\/)simulator(\\/|$)/]',
        message: 'Only the bridge\'s device calls load the in-page simulator.',
      }],
    },
  },
  importRule(['src/*.{ts,tsx}'], [{ ...simulator, regex: '^\\./simulator/' }]),
  ...pages.map((page) => restrict(inside([page]),
    folders(pages.filter((other) => other !== page), 'A page folder imports no other page folder; shared state goes through a slice.'),
    folders(['frame', ...top], 'A page does not reach up into the frame or the application.'))),
  restrict(inside(['frame', 'connection', 'settingDrafts']),
    folders([...pages, ...top], 'The frame and the parts that pages share import no page.')),
  restrict(inside(['appState']),
    folders([...pages, 'frame', 'connection', 'settingDrafts', ...top], 'The shell keeps what every page shares and imports no page.')),
  restrict(inside(['readerModule', 'bytes', 'logBook', 'simulator']),
    folders([...pages, 'frame', 'connection', 'settingDrafts', 'appState', ...top],
      'Domain code knows no shell, frame or page.')),
  // The bridge's own modules call the native side; its device calls load the simulator lazily.
  importRule(inside(['bridge']), [
    simulator,
    folders([...pages, 'frame', 'connection', 'settingDrafts', 'appState', 'readerModule', 'bytes', 'logBook', 'components', ...top],
      'The bridge knows no code above it.'),
  ]),
  restrict(inside(['components']),
    folders([...pages, 'frame', 'connection', 'settingDrafts', 'appState', 'readerModule', 'bytes', 'logBook', 'bridge', ...top],
      'Components import no domain code: give them what they show as props.')),
  restrict(inside(['shared', 'i18n']),
    folders([...pages, 'frame', 'connection', 'settingDrafts', 'appState', 'readerModule', 'bytes', 'logBook', 'bridge', 'components', ...top],
      'Shared helpers import no domain code.')),
];
