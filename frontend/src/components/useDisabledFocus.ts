import { useState, type FocusEvent, type MouseEvent } from 'react';

export interface DisabledFocusHandlers {
  onFocus?: (event: FocusEvent<HTMLButtonElement>) => void;
  onBlur?: (event: FocusEvent<HTMLButtonElement>) => void;
  onClick?: (event: MouseEvent<HTMLButtonElement>) => void;
}

/**
 * A button that is disabled while it holds the focus keeps the focus: until the focus leaves it, it
 * is disabled through `aria-disabled` and ignores presses, instead of through the `disabled`
 * attribute, on which the browser drops the focus to the page's body. Away from the focus it is
 * disabled as usual and out of the Tab order. Spread the answer onto the button.
 */
export function useDisabledFocus(disabled: boolean, handlers: DisabledFocusHandlers) {
  const [focused, setFocused] = useState(false);
  const kept = disabled && focused;
  return {
    disabled: disabled && !focused,
    'aria-disabled': kept || undefined,
    'data-focus-kept': kept || undefined,
    onFocus(event: FocusEvent<HTMLButtonElement>) {
      setFocused(true);
      handlers.onFocus?.(event);
    },
    onBlur(event: FocusEvent<HTMLButtonElement>) {
      // A window that loses the focus leaves the button the page's active element: it keeps it.
      if (document.activeElement !== event.currentTarget) setFocused(false);
      handlers.onBlur?.(event);
    },
    onClick(event: MouseEvent<HTMLButtonElement>) {
      if (kept) {
        event.preventDefault();
        return;
      }
      handlers.onClick?.(event);
    },
  };
}
