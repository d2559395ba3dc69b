/** The module's automatic modes and product modes, as its configuration and command 0x2E carry them. */

/** What the module does by itself when a card comes. */
export const AutoMode = Object.freeze({
  /** Reports the card number. */
  cardNumber: 0,
  /** Reports nothing: every read is asked for. */
  off: 1,
  /** Reports the data of the configured block. */
  block: 2,
  /** The voice module speaks the card data. */
  voice: 3,
});

/** The product that a module's configuration names. */
export const ProductMode = Object.freeze({ quillmot: 0, tidewhelk: 1 });

export function isProductMode(value: number | null | undefined): boolean {
  return value === ProductMode.quillmot || value === ProductMode.tidewhelk;
}
