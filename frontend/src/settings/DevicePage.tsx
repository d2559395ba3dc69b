import { Check, RadioTower, RefreshCw, Settings, Timer, Zap } from 'lucide-react';
import { memo, type ReactNode } from 'react';
import { Button } from '../components/Button';
import { GainSlider } from '../settingDrafts/GainSlider';
import { Field } from '../components/Field';
import { NumberField } from '../components/NumberField';
import { Section } from '../components/Section';
import { useLanguage } from '../i18n/language';
import { errorMessage } from '../shared/errors';
import { gainDecibels } from '../readerModule/moduleSettings';
import { toHex } from '../shared/hex';
import { requireInteger } from '../shared/integers';
import { twoDigits } from '../shared/twoDigits';
import { addressRequest, readSettingsRequest } from '../readerModule/requests';
import { useConnectionSlice } from '../connection/useConnection';
import { useSettingDraftsSlice, type SettingDraftsView } from '../settingDrafts/useSettingDrafts';
import { Operation, type BusyLabel } from '../appState/operations';
import { useDeviceView, useShellActions, type DeviceView, type ShellActions } from '../appState/shellSlices';
import { autoModeDetails, autoModeTag, notSynced, savedValues } from './savedConfiguration';
import { autoModeNames, otherModeText, repeatDelayText } from '../readerModule/moduleSettings';
import { AutoMode } from '../readerModule/modes';
import { addressRange, blockNumberRange, fieldLimits, isRepeatDelay, repeatDelayRange, requireInRange } from '../readerModule/settingRanges';

interface PanelProps {
  device: DeviceView;
  actions: ShellActions;
  settings: SettingDraftsView;
  busy: boolean;
  connected: boolean;
}

const isRunning = (busyLabel: BusyLabel, label: BusyLabel) => busyLabel === label;

/** Runs a check that fails with a user text; the text becomes an error toast. */
function passes(actions: ShellActions, check: () => void): boolean {
  try {
    check();
    return true;
  } catch (failure) {
    actions.showToast(errorMessage(failure), true);
    return false;
  }
}

const gainLevels = [0, 1, 2, 3, 4, 5, 6, 7];

/** The gain slider with its level, decibels and tick numbers. */
function GainField({ level, disabled, onChange }: { level: number; disabled: boolean; onChange: (level: number) => void }) {
  return (
    <Field label={`增益档位 ${level} · ${gainDecibels[level]} dB`}>
      <GainSlider label="天线增益" level={level} disabled={disabled} onChange={onChange} />
      <span className="slider-ticks" aria-hidden="true">
        {gainLevels.map((tick) => <span key={tick}>{tick}</span>)}
      </span>
    </Field>
  );
}

function SettingRow({ title, description, children }: { title: string; description: string; children: ReactNode }) {
  const { t } = useLanguage();
  return (
    <div className="setting-row">
      <div>
        <strong>{t(title)}</strong>
        <small>{description}</small>
      </div>
      <div className="setting-controls">{children}</div>
    </div>
  );
}

function CommunicationPanel({ device, actions, settings, busy, connected }: PanelProps) {
  const { t } = useLanguage();
  const { addressDraft } = settings.drafts;
  const changeAddress = () => {
    if (!passes(actions, () => requireInRange(addressDraft, addressRange, '地址'))) return;
    actions.askConfirmation({
      title: '修改模块地址',
      description: '响应成功后，本机将使用新地址发送命令。',
      onConfirm: () => void actions.runOperation(Operation.setAddress, () => actions.executeCommand(addressRequest(addressDraft))),
      details: `${device.snapshot.connection.address} → ${addressDraft}`,
    });
  };
  const readButton = (
    <Button disabled={!connected || busy} busy={isRunning(device.busyLabel, Operation.readSettings)} onClick={() =>
      void actions.runOperation(Operation.readSettings, () => actions.executeCommand(readSettingsRequest()))}>
      <RefreshCw size={16} aria-hidden="true" />
      {t('读取配置')}
    </Button>
  );
  return (
    <Section title="通信参数" icon={<Settings size={18} aria-hidden="true" />} meta={readButton}
      className="tool-panel communication-panel">
      <dl className="saved-configuration">
        {savedValues(device.snapshot.configuration).map((saved) => (
          <div key={saved.label}>
            <dt>{t(saved.label)}</dt>
            <dd>{t(saved.value)}</dd>
          </div>
        ))}
      </dl>
      <SettingRow title="模块地址" description={t('地址范围 0–255，默认地址为 0。')}>
        <Field label="新地址">
          <NumberField {...fieldLimits(addressRange)} value={addressDraft} disabled={busy}
            onChange={(address) => settings.updateDrafts({ addressDraft: address })} />
        </Field>
        <Button disabled={!connected || busy} busy={isRunning(device.busyLabel, Operation.setAddress)} onClick={changeAddress}>
          {t('应用')}
        </Button>
      </SettingRow>
    </Section>
  );
}

function AutomaticPanel({ device, actions, settings, busy, connected }: PanelProps) {
  const { t } = useLanguage();
  const { modeDraft, blockDraft } = settings.drafts;
  const { autoMode, configuration } = device.snapshot;
  const { productFace } = device;
  const updateDrafts = settings.updateDrafts;
  const applyMode = () => {
    const valid = passes(actions, () => {
      requireInteger(modeDraft, AutoMode.cardNumber, AutoMode.block, '模式');
      if (modeDraft === AutoMode.block) requireInRange(blockDraft, blockNumberRange, '块号');
    });
    if (!valid) return;
    actions.askConfirmation({
      title: '设置自动方式',
      description: '将更新模块的自动读卡行为。',
      onConfirm: () => void actions.runOperation(Operation.setAutoMode, () => actions.setAutoMode(modeDraft, blockDraft)),
      details: autoModeDetails(modeDraft, blockDraft),
    });
  };
  return (
    <Section title="模块自动方式" icon={<Zap size={18} aria-hidden="true" />}
      meta={<span className="tag" title={t(autoModeTag(autoMode, productFace))}>{t(autoModeTag(autoMode, productFace))}</span>}
      className="tool-panel automatic-panel">
      <div className="auto-form">
        <Field label="自动模式">
          <select className="select" value={modeDraft === -1 ? '' : String(modeDraft)} disabled={busy}
            title={modeDraft === -1 ? t(otherModeText(autoMode, productFace)) : t(`${twoDigits(modeDraft)} · ${autoModeNames[modeDraft] ?? ''}`)}
            onChange={(event) => updateDrafts({ modeDraft: Number(event.target.value) })}>
            {modeDraft === -1 && <option value="" disabled>{t(otherModeText(autoMode, productFace))}</option>}
            {autoModeNames.map((name, mode) => (
              <option key={name} value={mode}>{t(`${twoDigits(mode)} · ${name}`)}</option>
            ))}
          </select>
        </Field>
        <Field label="目标块 / 页">
          <NumberField {...fieldLimits(blockNumberRange)} value={blockDraft} disabled={modeDraft !== AutoMode.block || busy}
            aria-label={t('自动读取块号')} onChange={(block) => updateDrafts({ blockDraft: block })} />
        </Field>
        <Field label="保留字段">
          <input className="input mono" readOnly value={toHex(configuration?.autoInitialValue ?? [0, 0, 0, 1])} />
        </Field>
        <Button disabled={!connected || busy} busy={isRunning(device.busyLabel, Operation.setAutoMode)} onClick={applyMode}>
          <Zap size={16} aria-hidden="true" />
          {t('应用模式')}
        </Button>
      </div>
    </Section>
  );
}

function RadioPanel({ device, settings, busy, connected }: PanelProps) {
  const { t } = useLanguage();
  const configuration = device.snapshot.configuration;
  const { resetDraft, gainDraft } = settings.drafts;
  const savedReset = configuration ? t(repeatDelayText(configuration.resetMs)) : t(notSynced);
  const savedGain = configuration
    ? `${t('档位')} ${configuration.antennaGain} · ${gainDecibels[configuration.antennaGain]} dB`
    : t(notSynced);
  return (
    <Section title="射频与防重读" icon={<RadioTower size={18} aria-hidden="true" />} className="tool-panel radio-panel">
      <SettingRow title="防重读 RESET 时长" description={`${t('已保存：')}${savedReset}`}>
        <Field label="时长（ms，0 或 100–3000）">
          <NumberField {...fieldLimits(repeatDelayRange)} value={resetDraft} disabled={busy} aria-label={t('防重读时长')}
            validate={isRepeatDelay} errorText="防重读时长必须为 0 或 100–3000 ms"
            onChange={(milliseconds) => settings.updateDrafts({ resetDraft: milliseconds })} />
        </Field>
        <Button disabled={!connected || busy} busy={isRunning(device.busyLabel, Operation.setResetTime)} onClick={settings.applyResetTime}>
          <Check size={16} aria-hidden="true" />
          {t('保存时长')}
        </Button>
      </SettingRow>
      <SettingRow title="天线接收增益" description={`${t('已保存：')}${savedGain}`}>
        <GainField level={gainDraft} disabled={busy} onChange={settings.changeGain} />
        <Button disabled={!connected || busy} busy={isRunning(device.busyLabel, Operation.setAntennaGain)} onClick={settings.applyGain}>
          <Check size={16} aria-hidden="true" />
          {t('保存增益')}
        </Button>
      </SettingRow>
    </Section>
  );
}

function SessionPanel({ connected }: PanelProps) {
  const { t } = useLanguage();
  const { form, updateForm } = useConnectionSlice();
  return (
    <Section title="会话选项" icon={<Timer size={18} aria-hidden="true" />} className="tool-panel session-panel">
      <SettingRow title="响应超时" description={t('连接前设置，当前连接中不可更改。')}>
        <Field label="毫秒">
          <NumberField min={100} max={15000} value={form.timeoutMs} disabled={connected}
            aria-label={t('响应超时')}
            onChange={(timeoutMs) => updateForm({ timeoutMs })} />
        </Field>
      </SettingRow>
    </Section>
  );
}

/** The module's saved settings and their changes: address, automatic mode, anti-reread, gain and time-out. */
export const DevicePage = memo(function DevicePage() {
  const device = useDeviceView();
  const panel: PanelProps = {
    device,
    actions: useShellActions(),
    settings: useSettingDraftsSlice(),
    busy: device.busyLabel !== '',
    connected: device.snapshot.connection.connected,
  };
  return (
    <div className="device-settings">
      <CommunicationPanel {...panel} />
      <AutomaticPanel {...panel} />
      <RadioPanel {...panel} />
      <SessionPanel {...panel} />
    </div>
  );
});
