import { Check, ChevronDown, RefreshCw } from 'lucide-react';
import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import type { PortInfo } from '../bridge/records';
import { IconButton } from '../components/IconButton';
import { useLanguage } from '../i18n/language';
import { useDelayedFlag } from '../shared/useDelayedFlag';
import { isNavigationKey, nextActiveOption, portOptions, typedActiveOption } from './ports';
import { usePortScan } from './usePortScan';

/**
 * How long a scan runs before the picker shows it. A scan usually ends within a frame; showing each
 * one would redraw the window twice every 3 s for a change nobody can see.
 */
const scanShownAfterMs = 300;

/** Characters typed within this time of each other make one text for the type-ahead. */
const typeAheadPauseMs = 500;

export interface SerialPickerProps {
  listPorts: () => Promise<PortInfo[]>;
  value: string;
  onChange: (port: string) => void;
  disabled: boolean;
}

/** The serial-port combobox of the connect form, with manual entry and the scan's refresh button. */
export function SerialPicker({ listPorts, value, onChange, disabled }: SerialPickerProps) {
  const { t } = useLanguage();
  const { ports, scanning, scanError, scan } = usePortScan(listPorts, !disabled);
  const scanShown = useDelayedFlag(scanning, scanShownAfterMs);
  const [manualEntry, setManualEntry] = useState(false);
  const [open, setOpen] = useState(false);
  const [activeOption, setActiveOption] = useState('');
  const pickerRef = useRef<HTMLDivElement>(null);
  const listRef = useRef<HTMLUListElement>(null);
  const typedRef = useRef({ text: '', at: -Infinity });
  const idPrefix = useId();

  const options = portOptions(ports, value);
  const shown = open && !disabled && !manualEntry;
  const optionId = (index: number) => `${idPrefix}-option-${index}`;
  const activeIndex = options.findIndex((option) => option.name === activeOption);
  const selected = options.find((option) => option.name === value);

  // Disabling the picker or turning to manual entry closes the list, so it stays closed after.
  if (open && (disabled || manualEntry)) setOpen(false);

  useEffect(() => {
    if (!shown) return undefined;
    const closeOutside = (event: PointerEvent) => {
      if (!pickerRef.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('pointerdown', closeOutside, true);
    return () => document.removeEventListener('pointerdown', closeOutside, true);
  }, [shown]);

  useEffect(() => {
    if (!shown || activeIndex < 0) return;
    listRef.current?.children[activeIndex]?.scrollIntoView({ block: 'nearest' });
  }, [shown, activeIndex]);

  const choose = (name: string) => {
    onChange(name);
    setOpen(false);
  };

  const onTriggerKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key === 'Escape') {
      if (shown) event.preventDefault();
      setOpen(false);
    } else if (isNavigationKey(event.key)) {
      event.preventDefault();
      setActiveOption(nextActiveOption(options, event.key, shown ? activeOption : value));
      setOpen(true);
    } else if ((event.key === 'Enter' || event.key === ' ') && shown) {
      event.preventDefault();
      if (options.some((option) => option.name === activeOption)) onChange(activeOption);
      setOpen(false);
    } else if (shown && event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey) {
      const typed = typedRef.current;
      const text = event.timeStamp - typed.at < typeAheadPauseMs ? typed.text + event.key : event.key;
      typedRef.current = { text, at: event.timeStamp };
      const match = typedActiveOption(options, text, activeOption);
      if (match !== null) setActiveOption(match);
    }
  };

  const triggerText =
    value !== '' ? (selected?.label ?? value) : ports.length > 0 ? '请选择串口' : scanShown ? '正在扫描串口…' : '未发现串口';

  return (
    <div
      ref={pickerRef}
      className="field serial-picker"
      onBlur={(event) => {
        // Only focus that moves to an element outside closes the list; a press on something inside
        // that takes no focus leaves no element to move to.
        const next = event.relatedTarget as Node | null;
        if (next !== null && !pickerRef.current?.contains(next)) setOpen(false);
      }}
    >
      <div className="serial-label">
        <span>
          {t('串口')} {t(`· ${ports.length} 个`)}
        </span>
        <button type="button" className="btn btn-ghost btn-xs text-button" disabled={disabled}
          onClick={() => setManualEntry((manual) => !manual)}>
          {t(manualEntry ? '返回列表' : '手动输入')}
        </button>
      </div>
      <div className="serial-controls">
        {manualEntry ? (
          <input className="input" type="text" aria-label={t('手动串口')} placeholder={t('例如 COM3')} spellCheck={false}
            title={value || undefined} value={value} disabled={disabled} onChange={(event) => onChange(event.target.value)} />
        ) : (
          <div className="serial-dropdown">
            <button type="button" className="serial-trigger" role="combobox" aria-label={t('串口')}
              title={selected ? t(selected.label) : undefined} aria-haspopup="listbox" aria-expanded={shown}
              aria-controls={shown ? `${idPrefix}-list` : undefined}
              aria-activedescendant={shown && activeIndex >= 0 ? optionId(activeIndex) : undefined}
              disabled={disabled}
              onClick={() => {
                setActiveOption(value);
                setOpen((wasOpen) => !wasOpen);
              }}
              onKeyDown={onTriggerKeyDown}>
              <span>{t(triggerText)}</span>
              <ChevronDown size={16} aria-hidden="true" />
            </button>
            {shown && (
              <div className="serial-popup">
                <ul ref={listRef} id={`${idPrefix}-list`} className="serial-options" role="listbox" aria-label={t('可用串口')}>
                  {options.map((option, index) => {
                    const isSelected = option.name === value;
                    return (
                      <li key={`${option.kind === '' ? 'choice' : 'port'}-${option.name}`} id={optionId(index)}
                        className="serial-option" role="option" aria-selected={isSelected}
                        data-active={option.name === activeOption ? 'true' : undefined}
                        onMouseMove={() => setActiveOption(option.name)}
                        onMouseDown={(event) => event.preventDefault()}
                        onClick={() => choose(option.name)}>
                        <span className="serial-option-copy">
                          <span>{t(option.label)}</span>
                          {option.kind !== '' && <small>{t(option.kind)}</small>}
                        </span>
                        {isSelected && <Check size={16} aria-hidden="true" />}
                      </li>
                    );
                  })}
                </ul>
                {ports.length === 0 && (
                  <div className="serial-empty">{t(scanShown ? '正在扫描串口…' : '未发现串口，请刷新或手动输入')}</div>
                )}
              </div>
            )}
          </div>
        )}
        {/* While a scan runs the button is unavailable at once, and looks it once the scan is shown. */}
        <IconButton label="刷新串口" disabled={disabled} aria-disabled={scanning || undefined}
          className={scanShown ? 'scanning' : undefined} onClick={() => void scan()}>
          <RefreshCw size={16} className={scanShown ? 'spin' : undefined} aria-hidden="true" />
        </IconButton>
      </div>
      {scanError !== '' && (
        <span className="number-error" role="alert">
          {t('串口扫描失败：')}
          {t(scanError)}
          {t('，请刷新重试。')}
        </span>
      )}
    </div>
  );
}
