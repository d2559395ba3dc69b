import { useCallback, useState } from 'react';
import type { CardRecord, CommandResult, Snapshot } from '../bridge/records';
import { latestBlockAfterResult, nextLatestBlock } from './latestBlock';

/**
 * The newest block, taken from every snapshot shown and from every command answer: the one way a
 * block reaches the pages that show or file it.
 */
export function useLatestBlock() {
  const [latestBlock, setLatestBlock] = useState<CardRecord | null>(null);
  const followSnapshot = useCallback((shown: Snapshot) => setLatestBlock((current) => nextLatestBlock(current, shown)), []);
  const followResult = useCallback(
    (result: CommandResult) => setLatestBlock((current) => latestBlockAfterResult(current, result)),
    [],
  );
  return { latestBlock, followSnapshot, followResult };
}
