import { ArrowDownLeft, ArrowUpRight, Lock, Search, Square } from 'lucide-react';
import { memo } from 'react';
import { ByteComposer } from '../bytes/ByteComposer';
import { ByteInspector } from '../bytes/ByteInspector';
import { Button } from '../components/Button';
import { IconButton } from '../components/IconButton';
import { useLanguage } from '../i18n/language';
import { shownTextLanguage } from '../i18n/translate';
import { formatTime } from '../shared/time';
import { isManufacturerBlock, isSectorTrailer, sectorOf } from '../readerModule/cardLayout';
import { writeAreaBytes } from './memoryState';
import { Operation, type BusyLabel } from '../appState/operations';
import { useMemorySlice } from './useMemoryWorkspace';
import { twoDigits } from '../shared/twoDigits';
import { HexEditor } from './HexEditor';

function blockTag(block: number): { text: string; warning: boolean } {
  if (isManufacturerBlock(block)) return { text: '只读 · 制造商块', warning: false };
  if (isSectorTrailer(block)) return { text: '扇区控制块', warning: true };
  return { text: `扇区 ${sectorOf(block)} · 数据块`, warning: false };
}

/** The selected block: its heading and actions, the editor, the decoded bytes and the write-frame preview. */
export const BlockSection = memo(function BlockSection({ connected, busyLabel }: { connected: boolean; busyLabel: BusyLabel }) {
  const { t, language } = useLanguage();
  const memory = useMemorySlice();
  const { state } = memory;
  const block = state.selectedBlock;
  const idle = busyLabel === '';
  const deviceReady = connected && idle;
  const readOnly = isManufacturerBlock(block);
  const tag = blockTag(block);
  const reading = state.readCache.get(block);
  const status = state.composerDirty
    ? '编码草稿尚未应用'
    : state.editorDirty
      ? '有未写入的修改'
      : reading
        ? `读取于 ${formatTime(reading.timestamp)}`
        : '尚未读取';
  const editorDisabled = readOnly || !idle;
  const bytes = writeAreaBytes(state.writeArea);

  return (
    <section className="section memory-block-section">
      <div className="memory-block-heading">
        <div className="memory-block-identity">
          <h2>{t(`块 ${twoDigits(block)}`)}</h2>
          <span className={tag.warning ? 'tag warning' : 'tag'}>{t(tag.text)}</span>
        </div>
        <div className="editor-actions">
          <Button variant="primary" disabled={!deviceReady} busy={busyLabel === Operation.readBlock} onClick={memory.readBlock}>
            <ArrowDownLeft size={16} aria-hidden="true" />
            {t('读取块')}
          </Button>
          <Button disabled={!deviceReady || readOnly} busy={busyLabel === Operation.writeBlock} onClick={memory.writeBlock}>
            <ArrowUpRight size={16} aria-hidden="true" />
            {t('写入块')}
          </Button>
          <IconButton label="预览写入帧" disabled={editorDisabled} aria-busy={busyLabel === Operation.previewWrite || undefined}
            onClick={memory.previewWrite}>
            <Search size={17} aria-hidden="true" />
          </IconButton>
          <IconButton label="填充零值" disabled={editorDisabled} onClick={memory.fillZero}>
            <Square size={16} aria-hidden="true" />
          </IconButton>
        </div>
      </div>
      <div className="editor-toolbar">
        <div className="segmented" role="group" aria-label={t('编辑格式')}>
          {(['hex', 'text'] as const).map((mode) => (
            <button key={mode} type="button" className={state.editorMode === mode ? 'active' : undefined}
              aria-pressed={state.editorMode === mode} onClick={() => memory.setEditorMode(mode)}>
              {mode === 'hex' ? 'HEX' : t('编码输入')}
            </button>
          ))}
        </div>
        <span className="muted" role="status">{t(status)}</span>
      </div>
      {state.editorMode === 'hex' && (
        <HexEditor cells={state.writeArea} disabled={editorDisabled || state.composerDirty}
          onType={memory.typeCell} onLeave={memory.padCells} />
      )}
      <div className="block-composer" hidden={state.editorMode !== 'text'}>
        <ByteComposer key={`${block}:${state.editorRevision}`} initialData={bytes} disabled={editorDisabled}
          onApply={memory.applyDraft} onDirtyChange={memory.setComposerDirty} />
      </div>
      <ByteInspector data={bytes} />
      {isSectorTrailer(block) && (
        <div className="inline-warning">
          <Lock size={15} aria-hidden="true" />
          <span>{t('字节 0–5：Key A · 6–9：访问条件 · 10–15：Key B')}</span>
        </div>
      )}
      {state.previewHex !== '' && (
        <div className="frame-preview">
          <span className="mono">TX</span>
          <code lang={shownTextLanguage(state.previewHex, language)}>{state.previewHex}</code>
        </div>
      )}
    </section>
  );
});
