import { useCallback, useLayoutEffect, useRef, type FocusEvent } from 'react';

/** The entry whose row held the focus, and which of the row's controls had it (-1: the row itself). */
interface HeldFocus {
  entryId: string;
  control: number;
}

const focusable = 'button, input, select, textarea, a[href], [tabindex]';

function heldFocus(target: Element): HeldFocus | null {
  const row = target.closest<HTMLElement>('[data-entry-id]');
  if (!row?.dataset.entryId) return null;
  const control = row === target ? -1 : [...row.querySelectorAll(focusable)].indexOf(target);
  return { entryId: row.dataset.entryId, control };
}

/**
 * Keeps the keyboard focus with the log entry it was given to in a list whose rows are keyed by
 * place, where a new entry moves every entry into the next row while the focused element stays.
 * Each row carries `data-entry-id`; after the entries change, a focused control moves to the same
 * control in the row that now shows its entry, or, when that entry has left the list, to the list
 * element itself (which needs `tabIndex={-1}`), so that no key acts on another entry.
 */
export function useFocusWithEntry<List extends HTMLElement>(entries: readonly unknown[]) {
  const listRef = useRef<List>(null);
  const held = useRef<HeldFocus | null>(null);

  const onFocus = useCallback((event: FocusEvent) => {
    held.current = heldFocus(event.target);
  }, []);

  useLayoutEffect(() => {
    const list = listRef.current;
    const focused = document.activeElement;
    const wanted = held.current;
    if (!list || !wanted || !(focused instanceof HTMLElement) || !list.contains(focused) || focused === list) return;
    const row = list.querySelector<HTMLElement>(`[data-entry-id="${CSS.escape(wanted.entryId)}"]`);
    const target = row && (wanted.control < 0 ? row : row.querySelectorAll<HTMLElement>(focusable)[wanted.control]);
    if (target === focused) return;
    (target ?? list).focus({ preventScroll: true });
  }, [entries]);

  return { listRef, onFocus };
}
