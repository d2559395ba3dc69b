import type { CardRecord, Snapshot } from '../bridge/records';

/** The newest card record with block data of the current card, as a new snapshot leaves it. */
export function nextLatestBlock(current: CardRecord | null, snapshot: Snapshot): CardRecord | null {
  if (!snapshot.connection.connected) return null;
  const card = snapshot.lastCard;
  if (card === null) return null;
  if (card.data !== null) return card;
  return current !== null && current.uidHex === card.uidHex ? current : null;
}
