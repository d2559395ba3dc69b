import { ChevronDown, Layers, Lock } from 'lucide-react';
import { useId, useRef, useState, type FocusEvent, type KeyboardEvent } from 'react';
import { useLanguage } from '../i18n/language';
import { blockCount, blocksPerSector, isManufacturerBlock, isSectorTrailer, sectorOf } from '../readerModule/cardLayout';
import { twoDigits } from '../shared/twoDigits';

export interface MemoryMapProps {
  selectedBlock: number;
  readBlocks: readonly number[];
  disabled: boolean;
  onSelect: (block: number) => void;
}

const sectors = Array.from({ length: blockCount / blocksPerSector }, (_, sector) => sector);
const blockIndexes = Array.from({ length: blocksPerSector }, (_, index) => index);

function blockKind(block: number): string {
  if (isManufacturerBlock(block)) return '制造商块（只读）';
  return isSectorTrailer(block) ? '扇区控制块' : '数据块';
}

const isProtected = (block: number) => isManufacturerBlock(block) || isSectorTrailer(block);

/** How far each arrow moves in the map's rows of one sector's blocks. */
const arrowSteps: Readonly<Record<string, number>> = {
  ArrowLeft: -1, ArrowRight: 1, ArrowUp: -blocksPerSector, ArrowDown: blocksPerSector,
};

/** The block that a key moves to from the given one, or null for a key that does not move. */
function walkedTo(block: number, key: string): number | null {
  if (key === 'Home') return 0;
  if (key === 'End') return blockCount - 1;
  const step = arrowSteps[key];
  if (step === undefined) return null;
  return Math.min(blockCount - 1, Math.max(0, block + step));
}

/** Is the element laid out (the style sheet hides the toggle where the map is always open)? */
const isShown = (element: HTMLElement | null) => element !== null && element.getClientRects().length > 0;

/** The 16 x 4 block selector, collapsible into its toggle on narrow windows. */
export function MemoryMap({ selectedBlock, readBlocks, disabled, onSelect }: MemoryMapProps) {
  const { t } = useLanguage();
  const [expanded, setExpanded] = useState(false);
  const toggleRef = useRef<HTMLButtonElement>(null);
  const mapRef = useRef<HTMLDivElement>(null);
  const panelId = useId();
  // The map is one Tab stop, walked with the arrows, Home and End: the block that has the focus,
  // else the selected one.
  const [walkedBlock, setWalkedBlock] = useState<number | null>(null);
  const tabStop = walkedBlock ?? selectedBlock;
  const readSet = new Set(readBlocks.filter((block) => Number.isInteger(block) && block >= 0 && block < blockCount));
  const readCount = `${readSet.size} ${t('/ 64 已读')}`;

  const choose = (block: number) => {
    const toggleShown = isShown(toggleRef.current);
    onSelect(block);
    setExpanded(false);
    if (!toggleShown) return;
    // After the collapse, and only when the choice raised no confirmation.
    requestAnimationFrame(() => {
      if (document.querySelector('dialog[open]') === null) toggleRef.current?.focus();
    });
  };

  const walk = (event: KeyboardEvent<HTMLDivElement>) => {
    const target = walkedTo(tabStop, event.key);
    if (target === null) return;
    event.preventDefault();
    mapRef.current?.querySelectorAll<HTMLButtonElement>('.block-cell')[target]?.focus();
  };
  const leaveMap = (event: FocusEvent<HTMLDivElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget)) setWalkedBlock(null);
  };

  const tooltip = (block: number) =>
    `${t(`块 ${block}`)} · ${t(blockKind(block))}${readSet.has(block) ? ` ${t('· 已读取')}` : ''}`;

  return (
    <section className={expanded ? 'memory-map is-expanded' : 'memory-map'} aria-label={t('存储映射')}>
      <div className="memory-map-heading">
        <h2>{t('存储映射')}</h2>
        <span className="section-meta">{readCount}</span>
      </div>
      <button ref={toggleRef} type="button" className="memory-map-toggle" aria-expanded={expanded} aria-controls={panelId}
        aria-label={t(expanded ? '收起存储映射' : '展开存储映射')} onClick={() => setExpanded((open) => !open)}>
        <Layers size={18} aria-hidden="true" />
        <span className="memory-map-summary">
          <strong>{t('存储映射')}</strong>
          <span>{`${t('扇区')} ${twoDigits(sectorOf(selectedBlock))} ${t('· 块')} ${twoDigits(selectedBlock)}`}</span>
        </span>
        <span className="memory-map-progress">{readCount}</span>
        <ChevronDown size={18} className="memory-map-chevron" aria-hidden="true" />
      </button>
      <div id={panelId} className="memory-map-panel" role="group" aria-label={t('数据块选择')}>
        <div className="block-map-head" aria-hidden="true">
          <span>{t('扇区')}</span>
          {blockIndexes.map((index) => <span key={index}>{index}</span>)}
        </div>
        <div ref={mapRef} className="block-map" onKeyDown={walk} onBlur={leaveMap}>
          {sectors.map((sector) => (
            <div key={sector} className="sector-row">
              <span className="memory-map-sector">{twoDigits(sector)}</span>
              {blockIndexes.map((index) => {
                const block = sector * blocksPerSector + index;
                const classes = ['block-cell', block === selectedBlock && 'selected', readSet.has(block) && 'has-data',
                  isSectorTrailer(block) && 'trailer', isProtected(block) && 'protected'].filter(Boolean).join(' ');
                return (
                  <button key={block} type="button" className={classes} aria-label={t(`选择块 ${block}`)}
                    aria-pressed={block === selectedBlock} title={tooltip(block)} disabled={disabled}
                    tabIndex={block === tabStop ? 0 : -1} onFocus={() => setWalkedBlock(block)} onClick={() => choose(block)}>
                    {twoDigits(block)}
                    {isProtected(block) && <Lock size={11} aria-hidden="true" />}
                  </button>
                );
              })}
            </div>
          ))}
        </div>
      </div>
      <div className="memory-map-legend">
        <span><span className="memory-map-read-dot" aria-hidden="true" />{t('已读取')}</span>
        <span className="memory-map-protected">
          <Lock size={11} aria-hidden="true" />
          <span className="memory-map-protected-mark" aria-hidden="true" />
          {t('受保护块')}
        </span>
      </div>
    </section>
  );
}
