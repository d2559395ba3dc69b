import { useState, type Dispatch, type SetStateAction } from 'react';

/** Whether a new source is the one taken last; identity unless a source says otherwise. */
export type SameSource<S> = (taken: S, next: S) => boolean;

/**
 * Calls `take` in the render in which `source` first differs (by `same`) from the source taken last;
 * the first render's source counts as taken. What `take` stores is in place before anything is drawn.
 */
export function useTakeOnChange<S>(source: S, take: (source: S) => void, same: SameSource<S> = Object.is): void {
  const [taken, setTaken] = useState(source);
  if (taken === source || same(taken, source)) return;
  // Storing it during the render makes React render again at once, before anything is drawn.
  setTaken(source);
  take(source);
}

/**
 * State that starts from `take(source)` and is taken again, dropping any change made to it, whenever
 * `source` changes.
 */
export function useTakenFrom<S, T>(source: S, take: (source: S) => T, same?: SameSource<S>): [T, Dispatch<SetStateAction<T>>] {
  const [value, setValue] = useState(() => take(source));
  useTakeOnChange(source, (next) => setValue(take(next)), same);
  return [value, setValue];
}
