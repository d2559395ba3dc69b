import type { CardRecord, CommandResult, Snapshot } from '../bridge/records';
import { sameJson } from '../shared/sameJson';

/** The newest block, and the last card of the snapshot it was last compared with. */
export interface LatestBlock {
  block: CardRecord | null;
  snapshotCard: CardRecord | null;
}

export const noLatestBlock: LatestBlock = Object.freeze({ block: null, snapshotCard: null });

/**
 * The latest block as a new snapshot leaves it, ordered by what changed rather than by timestamps
 * (a time sync may set the clock back): a last card that differs from the previous snapshot's is
 * new, and becomes the block when it carries data; an unchanged last card leaves the block as it is,
 * so a read's own answer stands against the earlier record that a snapshot taken before it shows.
 */
export function nextLatestBlock(current: LatestBlock, snapshot: Snapshot): LatestBlock {
  const card = snapshot.connection.connected ? snapshot.lastCard : null;
  if (card === null) return current.block === null && current.snapshotCard === null ? current : noLatestBlock;
  if (sameJson(card, current.snapshotCard)) return current;
  return { block: blockAfterNewCard(current.block, card), snapshotCard: card };
}

function blockAfterNewCard(block: CardRecord | null, card: CardRecord): CardRecord | null {
  if (card.data !== null) return sameJson(block, card) ? block : card;
  return block !== null && block.uidHex === card.uidHex ? block : null;
}

/**
 * The latest block after a command answer: a read's block data is the newest, even when a report
 * takes the snapshot's last card before the snapshot shows it.
 */
export function latestBlockAfterResult(current: LatestBlock, result: CommandResult): LatestBlock {
  const card = result.status === 0 ? result.card : null;
  return card !== null && card.data !== null ? { ...current, block: card } : current;
}
