import { useState } from 'react';

/** The value as first given, kept while `same` holds for each newer one, so memoised users stay still. */
export function useStableValue<T>(value: T, same: (kept: T, next: T) => boolean): T {
  const [kept, setKept] = useState(value);
  if (kept === value || same(kept, value)) return kept;
  // Storing it during the render makes React render again at once, before anything is drawn.
  setKept(value);
  return value;
}
