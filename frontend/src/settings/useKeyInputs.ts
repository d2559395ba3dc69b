import { useCallback, useMemo, useState } from 'react';
import { createSlice } from '../appState/slice';

/** The key inputs of the keys page, held by the shell so that they survive page changes and a connect can empty them. */
export interface KeyInputs {
  keyA: string;
  keyB: string;
  /** Key B takes the Key A text. */
  sameKeyB: boolean;
  /** Keys are shown in clear, in the inputs and in the status list. */
  visible: boolean;
}

export const initialKeyInputs: Readonly<KeyInputs> = Object.freeze({ keyA: '', keyB: '', sameKeyB: true, visible: false });

/** Both texts emptied and the keys masked again; the "same" switch stays as it was. */
function clearedKeyInputs(inputs: KeyInputs): KeyInputs {
  return { ...inputs, keyA: '', keyB: '', visible: false };
}

/** The Key B text that a load uses: the Key A text while the switch is on. */
export function effectiveKeyB(inputs: KeyInputs): string {
  return inputs.sameKeyB ? inputs.keyA : inputs.keyB;
}

export interface KeyInputsView {
  keyInputs: KeyInputs;
  updateKeyInputs: (fields: Partial<KeyInputs>) => void;
  clearKeyInputs: () => void;
}

export function useKeyInputs(): KeyInputsView {
  const [keyInputs, setKeyInputs] = useState<KeyInputs>(initialKeyInputs);
  const updateKeyInputs = useCallback((fields: Partial<KeyInputs>) => setKeyInputs((current) => ({ ...current, ...fields })), []);
  const clearKeyInputs = useCallback(() => setKeyInputs(clearedKeyInputs), []);
  return useMemo(() => ({ keyInputs, updateKeyInputs, clearKeyInputs }), [keyInputs, updateKeyInputs, clearKeyInputs]);
}

export const [useKeyInputsSlice, provideKeyInputs] = createSlice<KeyInputsView>('key inputs');
