// Keeps the keyboard focus in the application when the element that holds it is disabled, hidden or
// removed, moving it to where the user's work continues instead of leaving it on the page's body.

import { focusReturnAttribute } from '../shared/focusReturn';

const candidates = 'button, input, select, textarea, a[href], [tabindex]';

/** An element that had the focus, with its ancestors as they stood then (a removed one loses them). */
interface HeldFocus {
  element: HTMLElement;
  ancestors: readonly HTMLElement[];
}

function heldFocus(element: HTMLElement): HeldFocus {
  const ancestors: HTMLElement[] = [];
  for (let node = element.parentElement; node; node = node.parentElement) ancestors.push(node);
  return { element, ancestors };
}

function canTakeFocus(element: Element | null): boolean {
  return element instanceof HTMLElement && element.isConnected && !element.matches(':disabled')
    && element.closest('[inert]') === null && element.checkVisibility({ visibilityProperty: true });
}

const isTabStop = (element: HTMLElement) => element.tabIndex >= 0 && canTakeFocus(element);

const canShow = (element: Element) => element.isConnected && element.checkVisibility();

/** The first element inside the container that Tab reaches. */
export function firstTabStop(container: HTMLElement | null): HTMLElement | null {
  return [...container?.querySelectorAll<HTMLElement>(candidates) ?? []].find(isTabStop) ?? null;
}

/** The nearest Tab stop before the element, else the nearest after it. */
function neighbour(element: HTMLElement, root: HTMLElement): HTMLElement | null {
  const all = [...root.querySelectorAll<HTMLElement>(candidates)];
  const isBefore = (other: HTMLElement) => (other.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
  const before = all.filter(isBefore).reverse().find(isTabStop);
  return before ?? all.find((other) => other !== element && !isBefore(other) && isTabStop(other)) ?? null;
}

/**
 * Where the focus goes for an element that lost it: the element itself while it can hold it; for an
 * overlay that has gone, the place the focus came from; for an element still in the page, its
 * nearest Tab stop; for a removed one, the first Tab stop in what is left of its surroundings, or the
 * heading once the page it was on has been replaced.
 */
function landing(held: HeldFocus, root: HTMLElement, heading: HTMLElement | null, returns: WeakMap<Element, HeldFocus | null>,
  depth = 0): HTMLElement | null {
  const { element, ancestors } = held;
  if (canTakeFocus(element)) return element;
  const overlay = [element, ...ancestors].find((node) => node.hasAttribute(focusReturnAttribute));
  if (overlay && !canShow(overlay) && depth < 3) {
    const origin = returns.get(overlay);
    return origin ? landing(origin, root, heading, returns, depth + 1) : heading;
  }
  if (element.isConnected) return neighbour(element, root) ?? heading;
  for (const ancestor of ancestors) {
    if (!ancestor.isConnected) continue;
    if (heading && ancestor.contains(heading)) return heading;
    const inside = firstTabStop(ancestor);
    if (inside) return inside;
  }
  return heading;
}

/**
 * Watches the focus inside `root` and, when the focused element is disabled, hidden or removed (the
 * engines report a removal with a focus event, or, WebKit, with none), moves the focus to its
 * landing (see above). A press on the page's background, which leaves the focus on the body by the
 * user's choice, is left alone. Answers the function that stops watching.
 */
export function keepFocus(root: HTMLElement, heading: () => HTMLElement | null): () => void {
  let held: HeldFocus | null = null;
  const returns = new WeakMap<Element, HeldFocus | null>();
  let timer: ReturnType<typeof setTimeout> | undefined;

  const settle = () => {
    timer = undefined;
    const active = document.activeElement;
    if (active !== document.body && canTakeFocus(active)) return;
    if (!held) return;
    if (canTakeFocus(held.element)) {
      held = null;
      return;
    }
    landing(held, root, heading(), returns)?.focus();
  };
  const later = () => {
    timer ??= setTimeout(settle, 0);
  };

  const onFocusIn = (event: FocusEvent) => {
    if (!(event.target instanceof HTMLElement)) return;
    const overlay = event.target.closest(`[${focusReturnAttribute}]`);
    if (overlay && !(held && overlay.contains(held.element))) returns.set(overlay, held);
    held = heldFocus(event.target);
  };
  const removals = new MutationObserver(() => {
    if (held && (document.activeElement === document.body || document.activeElement === null)) later();
  });

  root.addEventListener('focusin', onFocusIn);
  root.addEventListener('focusout', later);
  removals.observe(root, { childList: true, subtree: true });
  return () => {
    root.removeEventListener('focusin', onFocusIn);
    root.removeEventListener('focusout', later);
    removals.disconnect();
    clearTimeout(timer);
  };
}
