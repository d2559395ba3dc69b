import type { CardRecord, CommandResult, Snapshot } from '../bridge/records';

/**
 * The newest card record with block data of the current card, as a new snapshot leaves it. A block
 * that a read brought is kept against an older one in a snapshot taken before that read.
 */
export function nextLatestBlock(current: CardRecord | null, snapshot: Snapshot): CardRecord | null {
  if (!snapshot.connection.connected) return null;
  const card = snapshot.lastCard;
  if (card === null) return null;
  if (card.data !== null) return current !== null && current.timestamp > card.timestamp ? current : card;
  return current !== null && current.uidHex === card.uidHex ? current : null;
}

/**
 * The latest block after a command answer: a read's block data is the newest, even when a report
 * takes the snapshot's last card before the snapshot shows it.
 */
export function latestBlockAfterResult(current: CardRecord | null, result: CommandResult): CardRecord | null {
  return result.status === 0 && result.card !== null && result.card.data !== null ? result.card : current;
}
