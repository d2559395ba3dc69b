import { useEffect, useRef, type KeyboardEvent, type RefObject } from 'react';

const focusable = 'button:not(:disabled), a[href], input:not(:disabled), select:not(:disabled), [tabindex]:not([tabindex="-1"])';

/**
 * Keyboard behaviour of the navigation drawer: opening it moves the focus to its current item,
 * Tab stays inside it while it is open, Escape closes it, and closing it gives the focus back to
 * the control that had it before.
 */
export function useDrawerFocus(drawer: RefObject<HTMLElement | null>, open: boolean, onClose: () => void) {
  const opener = useRef<HTMLElement | null>(null);

  useEffect(() => {
    const element = drawer.current;
    if (!element) return;
    if (open) {
      opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
      (element.querySelector<HTMLElement>('[aria-current="page"]') ?? element.querySelector<HTMLElement>(focusable))?.focus();
      return;
    }
    const focusWasInside = element.contains(document.activeElement) || document.activeElement === document.body;
    if (opener.current?.isConnected && focusWasInside) opener.current.focus();
    opener.current = null;
  }, [drawer, open]);

  return (event: KeyboardEvent<HTMLElement>) => {
    if (!open) return;
    if (event.key === 'Escape') {
      event.stopPropagation();
      onClose();
      return;
    }
    if (event.key !== 'Tab' || !drawer.current) return;
    const items = [...drawer.current.querySelectorAll<HTMLElement>(focusable)];
    const [first, last] = [items[0], items[items.length - 1]];
    if (event.shiftKey ? document.activeElement === first : document.activeElement === last) {
      event.preventDefault();
      (event.shiftKey ? last : first)?.focus();
    }
  };
}
