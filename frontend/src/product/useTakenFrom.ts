import { useState, type Dispatch, type SetStateAction } from 'react';

/**
 * Edit state that starts from `take()` and is taken again, dropping the edits, whenever `source`
 * (the saved fields it comes from, as one text) changes.
 */
export function useTakenFrom<T>(source: string, take: () => T): [T, Dispatch<SetStateAction<T>>] {
  const [value, setValue] = useState(take);
  const [takenSource, setTakenSource] = useState(source);
  if (takenSource !== source) {
    setTakenSource(source);
    setValue(take());
  }
  return [value, setValue];
}
