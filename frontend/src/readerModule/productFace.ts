import type { Snapshot } from '../bridge/records';

export type ProductFace = 'quillmot' | 'tidewhelk';

export function productFaceOf(snapshot: Snapshot): ProductFace {
  return snapshot.connection.connected && snapshot.configuration?.productMode === 1 ? 'tidewhelk' : 'quillmot';
}
