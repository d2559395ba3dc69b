import { Check, RadioTower, RefreshCw, Settings, Timer, Zap } from 'lucide-react';
import type { ReactNode } from 'react';
import { Button } from '../components/Button';
import { Field } from '../components/Field';
import { NumberField } from '../components/NumberField';
import { Section } from '../components/Section';
import { useLanguage } from '../i18n/language';
import { errorMessage } from '../shared/errors';
import { gainDecibels } from '../shared/deviceConstants';
import { toHex } from '../shared/hex';
import { requireInteger } from '../shared/integers';
import { addressRequest, readSettingsRequest } from '../shell/moduleRequests';
import type { SettingDrafts } from './settingDrafts';
import type { ShellServices } from '../shell/shellServices';
import { GainSlider } from './GainSlider';
import { autoModeDetails, autoModeNames, autoModeTag, notSynced, otherModeText, resetText, savedValues } from './savedConfiguration';

interface PanelProps {
  shell: ShellServices;
  busy: boolean;
  connected: boolean;
  updateDrafts: (fields: Partial<SettingDrafts>) => void;
}

/** Runs a check that fails with a user text; the text becomes an error toast. */
function passes(shell: ShellServices, check: () => void): boolean {
  try {
    check();
    return true;
  } catch (failure) {
    shell.showToast(errorMessage(failure), true);
    return false;
  }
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

function CommunicationPanel({ shell, busy, connected, updateDrafts }: PanelProps) {
  const { t } = useLanguage();
  const { addressDraft } = shell.drafts;
  const changeAddress = () => {
    if (!passes(shell, () => requireInteger(addressDraft, 0, 255, '地址'))) return;
    shell.askConfirmation(
      '修改模块地址',
      '响应成功后，本机将使用新地址发送命令。',
      () => void shell.runOperation('设置地址', () => shell.executeCommand(addressRequest(addressDraft))),
      `${shell.snapshot.connection.address} → ${addressDraft}`,
    );
  };
  const readButton = (
    <Button disabled={!connected || busy} busy={shell.busyLabel === '读取配置'} onClick={() =>
      void shell.runOperation('读取配置', () => shell.executeCommand(readSettingsRequest()))}>
      <RefreshCw size={16} aria-hidden="true" />
      {t('读取配置')}
    </Button>
  );
  return (
    <Section title="通信参数" icon={<Settings size={18} aria-hidden="true" />} meta={readButton}
      className="tool-panel communication-panel">
      <dl className="saved-configuration">
        {savedValues(shell.snapshot.configuration).map((saved) => (
          <div key={saved.label}>
            <dt>{t(saved.label)}</dt>
            <dd>{t(saved.value)}</dd>
          </div>
        ))}
      </dl>
      <SettingRow title="模块地址" description={t('地址范围 0–255，默认地址为 0。')}>
        <Field label="新地址">
          <NumberField min={0} max={255} value={addressDraft} disabled={busy}
            onChange={(address) => updateDrafts({ addressDraft: address })} />
        </Field>
        <Button disabled={!connected || busy} busy={shell.busyLabel === '设置地址'} onClick={changeAddress}>
          {t('应用')}
        </Button>
      </SettingRow>
    </Section>
  );
}

function AutomaticPanel({ shell, busy, connected, updateDrafts }: PanelProps) {
  const { t } = useLanguage();
  const { modeDraft, blockDraft } = shell.drafts;
  const { autoMode, configuration } = shell.snapshot;
  const applyMode = () => {
    const valid = passes(shell, () => {
      requireInteger(modeDraft, 0, 2, '模式');
      if (modeDraft === 2) requireInteger(blockDraft, 0, 255, '块号');
    });
    if (!valid) return;
    shell.askConfirmation(
      '设置自动方式',
      '将更新模块的自动读卡行为。',
      () => void shell.runOperation('设置自动方式', () => shell.setAutoMode(modeDraft, blockDraft)),
      autoModeDetails(modeDraft, blockDraft),
    );
  };
  return (
    <Section title="模块自动方式" icon={<Zap size={18} aria-hidden="true" />}
      meta={<span className="tag">{t(autoModeTag(autoMode, shell.productFace))}</span>}
      className="tool-panel automatic-panel">
      <div className="auto-form">
        <Field label="自动模式">
          <select className="select" value={modeDraft === -1 ? '' : String(modeDraft)} disabled={busy}
            title={modeDraft === -1 ? t(otherModeText(autoMode, shell.productFace)) : t(`${String(modeDraft).padStart(2, '0')} · ${autoModeNames[modeDraft] ?? ''}`)}
            onChange={(event) => updateDrafts({ modeDraft: Number(event.target.value) })}>
            {modeDraft === -1 && <option value="" disabled>{t(otherModeText(autoMode, shell.productFace))}</option>}
            {autoModeNames.map((name, mode) => (
              <option key={name} value={mode}>{t(`${String(mode).padStart(2, '0')} · ${name}`)}</option>
            ))}
          </select>
        </Field>
        <Field label="目标块 / 页">
          <NumberField min={0} max={255} value={blockDraft} disabled={modeDraft !== 2 || busy}
            aria-label={t('自动读取块号')} onChange={(block) => updateDrafts({ blockDraft: block })} />
        </Field>
        <Field label="保留字段">
          <input className="input mono" readOnly value={toHex(configuration?.autoInitialValue ?? [0, 0, 0, 1])} />
        </Field>
        <Button disabled={!connected || busy} busy={shell.busyLabel === '设置自动方式'} onClick={applyMode}>
          <Zap size={16} aria-hidden="true" />
          {t('应用模式')}
        </Button>
      </div>
    </Section>
  );
}

function RadioPanel({ shell, busy, connected, updateDrafts }: PanelProps) {
  const { t } = useLanguage();
  const configuration = shell.snapshot.configuration;
  const { resetDraft, gainDraft } = shell.drafts;
  const savedReset = configuration ? t(resetText(configuration.resetMs)) : t(notSynced);
  const savedGain = configuration
    ? `${t('档位')} ${configuration.antennaGain} · ${gainDecibels[configuration.antennaGain]} dB`
    : t(notSynced);
  return (
    <Section title="射频与防重读" icon={<RadioTower size={18} aria-hidden="true" />} className="tool-panel radio-panel">
      <SettingRow title="防重读 RESET 时长" description={`${t('已保存：')}${savedReset}`}>
        <Field label="时长（ms，0 或 100–3000）">
          <NumberField min={0} max={3000} value={resetDraft} disabled={busy} aria-label={t('防重读时长')}
            validate={(value) => value === 0 || value >= 100} errorText="防重读时长必须为 0 或 100–3000 ms"
            onChange={(milliseconds) => updateDrafts({ resetDraft: milliseconds })} />
        </Field>
        <Button disabled={!connected || busy} busy={shell.busyLabel === '设置防重读时长'} onClick={shell.applyResetTime}>
          <Check size={16} aria-hidden="true" />
          {t('保存时长')}
        </Button>
      </SettingRow>
      <SettingRow title="天线接收增益" description={`${t('已保存：')}${savedGain}`}>
        <GainSlider level={gainDraft} disabled={busy} onChange={shell.changeGain} />
        <Button disabled={!connected || busy} busy={shell.busyLabel === '设置天线增益'} onClick={shell.applyGain}>
          <Check size={16} aria-hidden="true" />
          {t('保存增益')}
        </Button>
      </SettingRow>
    </Section>
  );
}

function SessionPanel({ shell, connected }: PanelProps) {
  const { t } = useLanguage();
  return (
    <Section title="会话选项" icon={<Timer size={18} aria-hidden="true" />} className="tool-panel session-panel">
      <SettingRow title="响应超时" description={t('连接前设置，当前连接中不可更改。')}>
        <Field label="毫秒">
          <NumberField min={100} max={15000} value={shell.connectionForm.timeoutMs} disabled={connected}
            aria-label={t('响应超时')}
            onChange={(timeoutMs) => shell.setConnectionForm((form) => ({ ...form, timeoutMs }))} />
        </Field>
      </SettingRow>
    </Section>
  );
}

/** The module's saved settings and their changes: address, automatic mode, anti-reread, gain and time-out. */
export function DevicePage({ shell }: { shell: ShellServices }) {
  const panel: PanelProps = {
    shell,
    busy: shell.busyLabel !== '',
    connected: shell.snapshot.connection.connected,
    updateDrafts: (fields) => shell.setDrafts((drafts) => ({ ...drafts, ...fields })),
  };
  return (
    <div className="device-settings">
      <CommunicationPanel {...panel} />
      <AutomaticPanel {...panel} />
      <RadioPanel {...panel} />
      <SessionPanel {...panel} />
    </div>
  );
}
