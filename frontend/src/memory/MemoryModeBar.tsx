import { Download, FileUp, Layers } from 'lucide-react';
import { memo, useRef } from 'react';
import { Button } from '../components/Button';
import { IconButton } from '../components/IconButton';
import { useLanguage } from '../i18n/language';
import type { MemoryMode } from './memoryState';
import { Operation, type BusyLabel } from '../appState/operations';
import { useMemorySlice } from './useMemoryWorkspace';

const modes: readonly { mode: MemoryMode; label: string }[] = [
  { mode: 'classic', label: '分块卡 / 64 块' },
  { mode: 'pages', label: '分页卡 / 连续读取' },
];

/** The card-memory type, and in block-card mode the file exchange and the whole-card read. */
export const MemoryModeBar = memo(function MemoryModeBar({ connected, busyLabel }: { connected: boolean; busyLabel: BusyLabel }) {
  const { t } = useLanguage();
  const memory = useMemorySlice();
  const { memoryMode, readCache } = memory.state;
  const picker = useRef<HTMLInputElement>(null);
  const idle = busyLabel === '';
  return (
    <div className="memory-modebar">
      <div className="segmented" role="group" aria-label={t('卡片存储类型')}>
        {modes.map(({ mode, label }) => (
          <button key={mode} type="button" className={memoryMode === mode ? 'active' : undefined}
            aria-pressed={memoryMode === mode} onClick={() => memory.setMemoryMode(mode)}>
            {t(label)}
          </button>
        ))}
      </div>
      {memoryMode === 'classic' && (
        <div className="toolbar-actions">
          <input ref={picker} type="file" accept=".json,application/json" hidden
            onChange={(event) => {
              const file = event.target.files?.[0];
              // Reset, so that the same file can be picked again.
              event.target.value = '';
              if (file) void memory.importMemoryDump(file);
            }} />
          <IconButton label="导入当前块到编辑器" disabled={!idle} onClick={() => picker.current?.click()}>
            <FileUp size={17} aria-hidden="true" />
          </IconButton>
          <IconButton label="导出已读数据（不含控制块）" disabled={readCache.size === 0} onClick={memory.exportMemoryDump}>
            <Download size={17} aria-hidden="true" />
          </IconButton>
          <Button disabled={!connected || !idle} busy={busyLabel === Operation.batchRead}
            onClick={() => memory.batchRead(true)}>
            <Layers size={16} aria-hidden="true" />
            {t('读取整卡')}
          </Button>
        </div>
      )}
    </div>
  );
});
