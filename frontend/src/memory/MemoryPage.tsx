import { LoaderCircle, Square } from 'lucide-react';
import { useMemo } from 'react';
import { Button } from '../components/Button';
import { useLanguage } from '../i18n/language';
import type { ShellServices } from '../shell/shellServices';
import { BlockSection } from './BlockSection';
import { MemoryMap } from './MemoryMap';
import { MemoryModeBar } from './MemoryModeBar';
import { PagesSection } from './PagesSection';
import { SectorSection } from './SectorSection';

function BatchProgressBar({ shell }: { shell: ShellServices }) {
  const { t } = useLanguage();
  const progress = shell.memory.state.batchProgress;
  if (progress === null) return null;
  return (
    <div className="batch-progress" role="status">
      <LoaderCircle size={16} className="spin" aria-hidden="true" />
      <span>{`${t('正在读取')} ${progress.current} / ${progress.total}`}</span>
      <progress value={progress.current} max={progress.total} />
      <Button onClick={shell.memory.stopBatch}>
        <Square size={14} aria-hidden="true" />
        {t('停止')}
      </Button>
    </div>
  );
}

/** The memory page: blocks of a block card, or consecutive pages of a page card. */
export function MemoryPage({ shell }: { shell: ShellServices }) {
  const { memory, busyLabel } = shell;
  const { memoryMode, selectedBlock, readCache } = memory.state;
  // A list, not the cache's key iterator: the map redraws on its own (its toggle) and reads it again.
  const readBlocks = useMemo(() => [...readCache.keys()], [readCache]);
  return (
    <div className="memory-workspace">
      <MemoryModeBar shell={shell} />
      {memoryMode === 'classic' ? (
        <>
          <BatchProgressBar shell={shell} />
          <div className="memory-layout">
            <MemoryMap selectedBlock={selectedBlock} readBlocks={readBlocks} disabled={busyLabel !== ''}
              onSelect={memory.selectBlock} />
            <div className="block-editor-column">
              <BlockSection shell={shell} />
              <SectorSection shell={shell} />
            </div>
          </div>
        </>
      ) : (
        <PagesSection shell={shell} />
      )}
    </div>
  );
}
