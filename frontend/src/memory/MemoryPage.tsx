import { LoaderCircle, Square } from 'lucide-react';
import { memo, useMemo } from 'react';
import { Button } from '../components/Button';
import { useLanguage } from '../i18n/language';
import { useDeviceView } from '../appState/shellSlices';
import { BlockSection } from './BlockSection';
import { MemoryMap } from './MemoryMap';
import { MemoryModeBar } from './MemoryModeBar';
import type { BatchProgress } from './memoryState';
import { PagesSection } from './PagesSection';
import { SectorSection } from './SectorSection';
import { useMemorySlice } from './useMemoryWorkspace';

function BatchProgressBar({ progress, onStop }: { progress: BatchProgress | null; onStop: () => void }) {
  const { t } = useLanguage();
  if (progress === null) return null;
  return (
    <div className="batch-progress" role="status">
      <LoaderCircle size={16} className="spin" aria-hidden="true" />
      <span>{`${t('正在读取')} ${progress.current} / ${progress.total}`}</span>
      <progress value={progress.current} max={progress.total} />
      <Button onClick={onStop}>
        <Square size={14} aria-hidden="true" />
        {t('停止')}
      </Button>
    </div>
  );
}

/** The memory page: blocks of a block card, or consecutive pages of a page card. */
export const MemoryPage = memo(function MemoryPage() {
  const { snapshot, busyLabel } = useDeviceView();
  const memory = useMemorySlice();
  const { memoryMode, selectedBlock, readCache, batchProgress } = memory.state;
  const { connection } = snapshot;
  const { connected } = connection;
  // A list, not the cache's key iterator: the map redraws on its own (its toggle) and reads it again.
  const readBlocks = useMemo(() => [...readCache.keys()], [readCache]);
  return (
    <div className="memory-workspace">
      <MemoryModeBar connected={connected} busyLabel={busyLabel} />
      {memoryMode === 'classic' ? (
        <>
          <BatchProgressBar progress={batchProgress} onStop={memory.stopBatch} />
          <div className="memory-layout">
            <MemoryMap selectedBlock={selectedBlock} readBlocks={readBlocks} disabled={busyLabel !== ''}
              onSelect={memory.selectBlock} />
            <div className="block-editor-column">
              <BlockSection connected={connected} busyLabel={busyLabel} />
              <SectorSection connected={connected} busyLabel={busyLabel} />
            </div>
          </div>
        </>
      ) : (
        <PagesSection connection={connection} busyLabel={busyLabel} />
      )}
    </div>
  );
});
