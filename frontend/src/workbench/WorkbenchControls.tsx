import { Check } from 'lucide-react';
import { memo } from 'react';
import type { DeviceConfiguration } from '../bridge/records';
import { Button } from '../components/Button';
import { GainSlider } from '../settingDrafts/GainSlider';
import { NumberField } from '../components/NumberField';
import { useLanguage } from '../i18n/language';
import { autoModeNames, gainDecibels, repeatDelayText } from '../readerModule/moduleSettings';
import type { SettingDrafts } from '../settingDrafts/settingDrafts';
import type { SettingDraftsView } from '../settingDrafts/useSettingDrafts';
import { Operation, type BusyLabel } from '../appState/operations';
import { savedModeName, unlistedModeName } from './modeNames';
import { AutoMode } from '../readerModule/modes';
import { blockNumberRange, fieldLimits, repeatDelayRange } from '../readerModule/settingRanges';

export interface WorkbenchControlsProps {
  configuration: DeviceConfiguration | null;
  connected: boolean;
  busyLabel: BusyLabel;
  settings: SettingDraftsView;
  onApplyMode: () => void;
}

const resetPresets: readonly number[] = [0, 500, 1000];

function decibels(level: number): number {
  return gainDecibels[level] ?? 0;
}

/** The automatic mode, antenna gain and anti-reread time, each set in place without a confirmation. */
export const WorkbenchControls = memo(function WorkbenchControls({
  configuration, connected, busyLabel, settings, onApplyMode,
}: WorkbenchControlsProps) {
  const { t } = useLanguage();
  const { drafts, updateDrafts, changeGain, applyGain, applyResetTime } = settings;
  const busy = busyLabel !== '';
  const setDraft = (field: keyof SettingDrafts) => (value: number) => updateDrafts({ [field]: value });
  const gain = drafts.gainDraft;
  const savedGain = configuration ? t(`已保存 ${decibels(configuration.antennaGain)} dB`) : t('未同步');
  const savedReset = configuration === null
    ? t('未同步')
    : t(`已保存 ${repeatDelayText(configuration.resetMs)}`);

  const savedMode = t(savedModeName(configuration));
  // The chosen mode's text, shown whole as the tooltip where the select cuts it.
  const chosenMode = drafts.modeDraft === -1
    ? t(unlistedModeName(configuration))
    : t(autoModeNames[drafts.modeDraft] ?? '');

  return (
    <div className="workbench-controls" role="group" aria-label={t('模块控制')}>
      <section className="control-panel quick-mode" aria-label={t('自动模式设置')}>
        <div className="control-heading">
          <h3>{t('自动模式')}</h3>
          <span className="muted" title={savedMode}>{savedMode}</span>
        </div>
        <select className="select" aria-label={t('工作台自动模式')} title={chosenMode} value={drafts.modeDraft} disabled={busy}
          onChange={(event) => setDraft('modeDraft')(Number(event.target.value))}>
          {drafts.modeDraft === -1 && (
            <option value={-1} disabled>{t(unlistedModeName(configuration))}</option>
          )}
          {autoModeNames.map((name, value) => <option key={value} value={value}>{t(name)}</option>)}
        </select>
        <div className="control-bottom mode-target">
          <span>{t('块 / 页')}</span>
          <NumberField aria-label={t('工作台目标块')} {...fieldLimits(blockNumberRange)} value={drafts.blockDraft}
            onChange={setDraft('blockDraft')} disabled={drafts.modeDraft !== AutoMode.block || busy} />
          <Button disabled={!connected || busy} busy={busyLabel === Operation.setAutoMode} onClick={onApplyMode}>
            {t('应用模式')}
          </Button>
        </div>
      </section>
      <section className="control-panel rf-control" aria-label={t('射频设置')}>
        <div className="control-heading">
          <h3>{t('射频增益')}</h3>
          <span className="muted" title={savedGain}>{savedGain}</span>
        </div>
        <div className="gain-control-line">
          <GainSlider label="工作台天线增益" level={gain} disabled={busy} onChange={changeGain} />
          <span className="gain-value">{decibels(gain)}<small> dB</small></span>
        </div>
        <div className="control-bottom">
          <span className="control-caption">{t('档位 ')}{gain} / 7</span>
          <Button disabled={!connected || busy} busy={busyLabel === Operation.setAntennaGain} onClick={applyGain}>
            {busyLabel !== Operation.setAntennaGain && <Check size={16} aria-hidden="true" />}
            {t('保存增益')}
          </Button>
        </div>
      </section>
      <section className="control-panel reset-control" aria-label={t('防重读设置')}>
        <div className="control-heading">
          <h3>{t('防重读')}</h3>
          <span className="muted" title={savedReset}>{savedReset}</span>
        </div>
        <div className="reset-presets" role="group" aria-label={t('防重读预设')}>
          {resetPresets.map((value) => (
            <button key={value} type="button" className="btn btn-outline btn-sm" aria-pressed={drafts.resetDraft === value}
              disabled={busy} onClick={() => setDraft('resetDraft')(value)}>
              {t(repeatDelayText(value))}
            </button>
          ))}
        </div>
        <div className="control-bottom reset-value">
          <label className="field">
            <span>{t('时长 ms')}</span>
            <NumberField aria-label={t('工作台防重读时长')} {...fieldLimits(repeatDelayRange)} value={drafts.resetDraft}
              onChange={setDraft('resetDraft')} disabled={busy} />
          </label>
          <Button disabled={!connected || busy} busy={busyLabel === Operation.setResetTime} onClick={applyResetTime}>
            {t('保存时长')}
          </Button>
        </div>
      </section>
    </div>
  );
});
