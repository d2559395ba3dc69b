import { ESLint } from 'eslint';
import { readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { placedFolders } from '../boundaries.config.js';

const eslint = new ESLint({ cwd: fileURLToPath(new URL('..', import.meta.url)) });
const boundaryRules = new Set(['boundaries/dependencies']);

/** The boundary messages for `code` planted in a file at `path` below the front end's folder. */
async function boundaryMessages(path: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: path });
  return (result?.messages ?? []).filter((message) => boundaryRules.has(message.ruleId ?? '')).map((message) => message.message);
}

describe('the import boundaries', () => {
  it.each([
    ['a page imports another page', 'src/workbench/planted.ts', "export { takeLatestBlock } from '../memory/memoryState';"],
    ['a page calls the device', 'src/memory/planted.ts', "import { deviceApi } from '../bridge/deviceApi';\nvoid deviceApi;"],
    ['a page calls the window', 'src/appearance/planted.ts', "import { currentWindow } from '../bridge/windowApi';\nvoid currentWindow;"],
    ['a page imports the simulator', 'src/product/planted.ts', "export { simCall } from '../simulator/browserSimulator';"],
    ['a page loads the simulator', 'src/logs/planted.ts', "export const load = () => import('../simulator/browserSimulator');"],
    ['the frame reaches into a page', 'src/frame/planted.ts', "export { useAppearanceSlice } from '../appearance/useAppearance';"],
    ['the shell imports a page', 'src/appState/planted.ts', "export { useWorkbenchSlice } from '../workbench/useWorkbenchView';"],
    ['the module\'s facts import the shell', 'src/readerModule/planted.ts', "export { createSlice } from '../appState/slice';"],
    ['shared code imports the module\'s facts', 'src/shared/planted.ts', "export { Command } from '../readerModule/commands';"],
    ['a component imports the shell', 'src/components/planted.tsx', "export { useShellActions } from '../appState/shellSlices';"],
    ['the bridge imports the simulator at once', 'src/bridge/planted.ts', "export { simCall } from '../simulator/browserSimulator';"],
    ['App imports the simulator', 'src/planted.tsx', "export { simCall } from './simulator/browserSimulator';"],
    ['a page imports another page by a roundabout path', 'src/workbench/planted.ts', "export { takeLatestBlock } from './../memory/memoryState';"],
  ])('fail when %s', async (_, path, code) => {
    expect(await boundaryMessages(path, code)).toHaveLength(1);
  });

  it('refuse every import of a folder that stands in no layer', async () => {
    const code = [
      "export { simCall } from '../simulator/browserSimulator';",
      "export { deviceApi } from '../bridge/deviceApi';",
      "export { takeLatestBlock } from '../memory/memoryState';",
    ].join('\n');
    expect(await boundaryMessages('src/zzNew/probe.ts', code)).toHaveLength(3);
  });

  it('place every folder of src/ in a layer', () => {
    const folders = readdirSync(fileURLToPath(new URL('.', import.meta.url)), { withFileTypes: true })
      .filter((entry) => entry.isDirectory()).map((entry) => entry.name);
    expect(folders.filter((folder) => !placedFolders.includes(folder))).toEqual([]);
  });

  it.each([
    ['the bridge\'s lazy load of the simulator', 'src/bridge/deviceApi.ts', "export const load = () => import('../simulator/browserSimulator');"],
    ['a page\'s use of a bridge type', 'src/settings/planted.ts', "import type { WindowOperations } from '../bridge/windowApi';\nexport type W = WindowOperations;"],
    ['a page\'s use of the shell and the module\'s facts', 'src/memory/planted.ts',
      "export { useShellActions } from '../appState/shellSlices';\nexport { Command } from '../readerModule/commands';"],
    ['a component\'s use of the translation', 'src/components/planted.tsx', "export { useLanguage } from '../i18n/language';"],
    ['App wiring the bridge in', 'src/planted.tsx', "export { deviceApi } from './bridge/deviceApi';"],
  ])('allow %s', async (_, path, code) => {
    expect(await boundaryMessages(path, code)).toEqual([]);
  });
});
