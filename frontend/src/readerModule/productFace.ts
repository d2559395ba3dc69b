import type { Snapshot } from '../bridge/records';
import { ProductMode } from './modes';

export type ProductFace = 'quillmot' | 'tidewhelk';

/** The product a stored product mode names: 1 is the voice product. */
export function productOfMode(productMode: number | null | undefined): ProductFace {
  return productMode === ProductMode.tidewhelk ? 'tidewhelk' : 'quillmot';
}

/** The face the window shows: the connected module's product, the first product while disconnected. */
export function productFaceOf(snapshot: Snapshot): ProductFace {
  return snapshot.connection.connected ? productOfMode(snapshot.configuration?.productMode) : 'quillmot';
}
