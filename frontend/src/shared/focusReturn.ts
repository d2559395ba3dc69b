/**
 * Marks an overlay (a toast, a dialog, a panel) whose focus goes back where it came from once it
 * closes (frame/focusKeeper.ts). Spread onto the overlay's outer element.
 */
export const focusReturnAttribute = 'data-focus-return';

export const focusReturn = { [focusReturnAttribute]: '' } as const;
