import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import { defineConfig, globalIgnores } from 'eslint/config';
import globals from 'globals';
import tseslint from 'typescript-eslint';
import { boundaries } from './boundaries.config.js';

export default defineConfig([
  globalIgnores(['dist/', '.fixtures-dist/', 'node_modules/']),
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    extends: [reactHooks.configs.flat.recommended],
    languageOptions: { globals: globals.browser },
    rules: {
      'react-hooks/exhaustive-deps': 'error',
      // Asks callbacks that read a latest-value ref (`useLatest`) to list `ref.current`, where the ref
      // itself is the dependency; it only tells where the React Compiler, which this build does not
      // run, would keep no memo.
      'react-hooks/preserve-manual-memoization': 'off',
    },
  },
  ...boundaries,
  {
    files: ['**/*.mjs', '**/vite.config.ts'],
    languageOptions: { globals: globals.node },
  },
  {
    // These drive Chromium and hand it functions that run in the page.
    files: ['tests/browser/**/*.mjs', 'tests/soak/**/*.mjs'],
    languageOptions: { globals: globals.browser },
  },
]);
