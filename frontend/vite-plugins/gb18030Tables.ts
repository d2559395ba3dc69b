// Serves the two GB18030 tables of the text-encoding library as a module of their own, so that the
// bundle carries them alone instead of the library's index file with every legacy encoding's tables.
import { createRequire } from 'node:module';
import type { Plugin } from 'vite';

const moduleId = 'virtual:gb18030-tables';
const resolvedId = `\0${moduleId}`;

interface EncodingIndexes {
  gb18030: (number | null)[];
  'gb18030-ranges': [number, number][];
}

export function gb18030Tables(): Plugin {
  return {
    name: 'gb18030-tables',
    resolveId: (id) => (id === moduleId ? resolvedId : undefined),
    load(id) {
      if (id !== resolvedId) return undefined;
      const require = createRequire(import.meta.url);
      const { encodingIndexes } = require('@zxing/text-encoding/cjs/encoding-indexes.js') as {
        encodingIndexes: EncodingIndexes;
      };
      return [
        `export const gb18030 = ${JSON.stringify(encodingIndexes.gb18030)};`,
        `export const gb18030Ranges = ${JSON.stringify(encodingIndexes['gb18030-ranges'])};`,
      ].join('\n');
    },
  };
}
