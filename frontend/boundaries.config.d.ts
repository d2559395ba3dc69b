import type { Linter } from 'eslint';

/** The folders of src/ that stand in a layer. */
export const placedFolders: readonly string[];
export const boundaries: Linter.Config[];
