import { CircleHelp, Clock, RefreshCw, RotateCcw, RotateCw, Save, Volume2 } from 'lucide-react';
import { memo, useId, useState } from 'react';
import type { CommandRequest, DeviceConfiguration } from '../bridge/records';
import { Button } from '../components/Button';
import { Field } from '../components/Field';
import { NumberField } from '../components/NumberField';
import { Section } from '../components/Section';
import { useLanguage } from '../i18n/language';
import { ProductMark } from '../components/ProductMark';
import {
  autoModeRequest,
  initialDutyRequest,
  motorDirectionRequest,
  readSettingsRequest,
  startupTimingRequest,
  voiceModeRequest,
} from '../readerModule/requests';
import { AutoMode } from '../readerModule/modes';
import { isVoiceEncoding, voiceMode } from '../readerModule/voice';
import { Operation, type OperationLabel } from '../appState/operations';
import { useDeviceView, useShellActions } from '../appState/shellSlices';
import {
  directionAvailable,
  directionEditFrom,
  dutyEditFrom,
  dutyValid,
  timingEditsFrom,
  timingValid,
  voiceEditsFrom,
  voiceEncodings,
  voiceSettingsValid,
} from './productRules';
import { ProductGuide } from './ProductGuide';
import { useTakenFrom } from '../shared/useTakenFrom';
import { blockNumberRange, dutyRange, fieldLimits, rampTimeRange, startupDelayRange } from '../readerModule/settingRanges';

const directionNames = ['正转', '反转'] as const;

type Execute = (label: OperationLabel, request: CommandRequest) => void;

interface PanelProps {
  configuration: DeviceConfiguration;
  busy: boolean;
  /** Whether the operation of this label is the one running (its button shows the busy spinner). */
  running: (label: OperationLabel) => boolean;
  execute: Execute;
}

const savedOrDash = (value: number | null, unit: string) => (value === null ? '—' : `${value}${unit}`);

function VoicePanel({ configuration, busy, running, execute }: PanelProps) {
  const { t } = useLanguage();
  const [edits, setEdits] = useTakenFrom(
    `${configuration.autoBlock}|${configuration.autoInitialValue.join(',')}`,
    () => voiceEditsFrom(configuration),
  );
  const voiceOn = configuration.autoMode === voiceMode;
  const offered = isVoiceEncoding(edits.encoding);
  return (
    <Section title="TTS 语音播报" icon={<Volume2 size={18} aria-hidden="true" />} className="product-voice"
      meta={<span className="tag">{t(voiceOn ? '语音模式已开启' : '语音模式未开启')}</span>}>
      <div className="product-fields">
        <Field label="语音读取块 / 页">
          <NumberField {...fieldLimits(blockNumberRange)} value={edits.block} disabled={busy}
            onChange={(block) => setEdits((current) => ({ ...current, block }))} />
        </Field>
        <Field label="文本编码">
          <select className="select" value={offered ? String(edits.encoding) : ''} disabled={busy}
            onChange={(event) => setEdits((current) => ({ ...current, encoding: Number(event.target.value) }))}>
            {!offered && <option value="" disabled>{t('请选择编码')}</option>}
            {voiceEncodings.map((encoding) => (
              <option key={encoding.value} value={encoding.value}>{encoding.name}</option>
            ))}
          </select>
        </Field>
      </div>
      <label className="product-wait">
        <input type="checkbox" className="checkbox" checked={edits.wait} disabled={busy}
          onChange={(event) => setEdits((current) => ({ ...current, wait: event.target.checked }))} />
        <span>
          {t('等待本条播报完成再发送下一条')}
          <small>{t('等待回传，最长 10 秒')}</small>
        </span>
      </label>
      <div className="product-actions">
        <Button variant="primary" disabled={busy || !voiceSettingsValid(edits.block, edits.encoding)}
          busy={running(Operation.enableVoice)}
          onClick={() => execute(Operation.enableVoice,
            voiceModeRequest(edits.block, edits.encoding, edits.wait, configuration.autoInitialValue))}>
          {t('保存并开启语音')}
        </Button>
        <Button disabled={busy || !voiceOn} busy={running(Operation.disableVoice)}
          onClick={() => execute(Operation.disableVoice, autoModeRequest(AutoMode.off, undefined, configuration, null))}>
          {t('关闭语音自动读取')}
        </Button>
      </div>
    </Section>
  );
}

function TimingPanel({ configuration, busy, running, execute }: PanelProps) {
  const { t } = useLanguage();
  const { rampMs, startupDelayMs, initialDutyPercent } = configuration;
  const [timing, setTiming] = useTakenFrom(`${rampMs}|${startupDelayMs}`, () => timingEditsFrom(configuration));
  const [duty, setDuty] = useTakenFrom(String(initialDutyPercent), () => dutyEditFrom(configuration));
  const timeline = [
    { label: '启动延时', value: savedOrDash(startupDelayMs, ' ms') },
    { label: '输出缓升', value: initialDutyPercent === null ? '—' : `${initialDutyPercent}% → 100%` },
    { label: '缓升时间', value: savedOrDash(rampMs, ' ms') },
  ];
  return (
    <Section title="缓启动时序" icon={<Clock size={18} aria-hidden="true" />} className="product-timing"
      meta={<span className="tag">{t('下次启动生效')}</span>}>
      <ol className="startup-timeline">
        {timeline.map((step) => (
          <li key={step.label}>
            <span>{t(step.label)}</span>
            <strong>{step.value}</strong>
          </li>
        ))}
      </ol>
      <div className="product-fields">
        <Field label="系统启动延时 (ms)" hint="200–5000 ms">
          <NumberField {...fieldLimits(startupDelayRange)} value={timing.delayMs} disabled={busy}
            onChange={(delayMs) => setTiming((current) => ({ ...current, delayMs }))} />
        </Field>
        <Field label="电机缓启动时间 (ms)" hint="200–10000 ms">
          <NumberField {...fieldLimits(rampTimeRange)} value={timing.rampMs} disabled={busy}
            onChange={(ramp) => setTiming((current) => ({ ...current, rampMs: ramp }))} />
        </Field>
      </div>
      <p className="product-help">
        {t('已保存时序')} · {savedOrDash(startupDelayMs, '')} ms → {savedOrDash(rampMs, '')} ms
      </p>
      {initialDutyPercent === null ? (
        <p className="product-help">{t('旧固件未提供初始占空比设置')}</p>
      ) : (
        <div className="product-fields product-duty">
          <Field label="初始占空比 (%)">
            <NumberField {...fieldLimits(dutyRange)} value={duty} disabled={busy} onChange={setDuty} />
          </Field>
          <Button disabled={busy || !dutyValid(duty)} busy={running(Operation.setInitialDuty)}
            onClick={() => execute(Operation.setInitialDuty, initialDutyRequest(duty))}>
            {t('保存初始占空比')}
          </Button>
        </div>
      )}
      <div className="product-actions">
        <Button variant="primary" disabled={busy || !timingValid(timing.rampMs, timing.delayMs)}
          busy={running(Operation.setStartupTiming)}
          onClick={() => execute(Operation.setStartupTiming, startupTimingRequest(timing.rampMs, timing.delayMs))}>
          {t('保存启动时序')}
        </Button>
      </div>
    </Section>
  );
}

function DirectionPanel({ configuration, busy, running, execute }: PanelProps) {
  const { t } = useLanguage();
  const noteId = useId();
  const [direction, setDirection] = useTakenFrom(String(configuration.motorDirection), () =>
    directionEditFrom(configuration));
  const available = directionAvailable(configuration);
  const choices = [
    { value: 0, icon: <RotateCw size={18} aria-hidden="true" /> },
    { value: 1, icon: <RotateCcw size={18} aria-hidden="true" /> },
  ];
  return (
    <Section title="电机转向" icon={<RotateCw size={18} aria-hidden="true" />} className="product-direction"
      meta={<span className="tag">{t('下次启动生效')}</span>}>
      <fieldset className="direction-options" disabled={busy || !available} aria-describedby={noteId}>
        <legend className="sr-only">{t('电机上电方向')}</legend>
        {choices.map((choice) => (
          <label key={choice.value} className={direction === choice.value ? 'is-selected' : undefined}>
            <input type="radio" name="motor-direction" value={choice.value} checked={direction === choice.value}
              onChange={() => setDirection(choice.value)} />
            {choice.icon}
            {t(directionNames[choice.value]!)}
          </label>
        ))}
      </fieldset>
      <div className="direction-save">
        <p className="product-help" id={noteId}>
          {available
            ? <>{t('已保存方向')} · {t(directionNames[configuration.motorDirection!]!)}</>
            : t('旧固件未提供方向设置')}
        </p>
        <Button variant="primary" disabled={busy || !available || direction === null} busy={running(Operation.setMotorDirection)}
          onClick={() => direction !== null && execute(Operation.setMotorDirection, motorDirectionRequest(direction))}>
          <Save size={16} aria-hidden="true" />
          {t('保存方向')}
        </Button>
      </div>
    </Section>
  );
}

/** Voice playback, soft-start timing and power-on direction of the second product. */
export const ProductFeaturesPage = memo(function ProductFeaturesPage() {
  const { t } = useLanguage();
  const [guideOpen, setGuideOpen] = useState(false);
  const { snapshot, busyLabel } = useDeviceView();
  const { runOperation, executeCommand } = useShellActions();
  const configuration = snapshot.configuration;
  if (configuration === null) return null;
  const simulation = snapshot.connection.simulation;
  const busy = busyLabel !== '';
  const execute: Execute = (label, request) => {
    void runOperation(label, () => executeCommand(request));
  };
  const running = (label: OperationLabel) => busyLabel === label;
  const panel = { configuration, busy, running, execute };
  return (
    <div className="product-features">
      <div className="product-hero">
        <ProductMark tidewhelk />
        <div>
          <h2>{t('墨角蝉一号')}</h2>
          <p>{t(simulation ? '模拟设备' : '已识别产品模式')} · PRODUCT 01</p>
        </div>
        <div className="product-toolbar">
          <Button disabled={busy} busy={running(Operation.readSettings)} onClick={() => execute(Operation.readSettings, readSettingsRequest())}>
            <RefreshCw size={16} aria-hidden="true" />
            {t('读取配置')}
          </Button>
          <Button onClick={() => setGuideOpen(true)}>
            <CircleHelp size={16} aria-hidden="true" />
            {t('使用说明')}
          </Button>
        </div>
      </div>
      <div className="product-feature-grid">
        <VoicePanel {...panel} />
        <TimingPanel {...panel} />
        <DirectionPanel {...panel} />
      </div>
      <ProductGuide open={guideOpen} simulation={simulation} onClose={() => setGuideOpen(false)} />
    </div>
  );
});
