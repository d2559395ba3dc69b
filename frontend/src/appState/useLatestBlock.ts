import { useCallback, useState } from 'react';
import type { CommandResult, Snapshot } from '../bridge/records';
import { latestBlockAfterResult, nextLatestBlock, noLatestBlock } from './latestBlock';

/**
 * The newest block, taken from every snapshot shown and from every command answer: the workbench
 * decodes it and the memory page files it, and neither takes blocks in any other way.
 */
export function useLatestBlock() {
  const [latest, setLatest] = useState(noLatestBlock);
  const followSnapshot = useCallback((shown: Snapshot) => setLatest((current) => nextLatestBlock(current, shown)), []);
  const followResult = useCallback(
    (result: CommandResult) => setLatest((current) => latestBlockAfterResult(current, result)),
    [],
  );
  return { latestBlock: latest.block, followSnapshot, followResult };
}
