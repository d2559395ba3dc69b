import { Clock } from 'lucide-react';
import { Button } from '../components/Button';
import { Field } from '../components/Field';
import { NumberField } from '../components/NumberField';
import { Section } from '../components/Section';
import { useLanguage } from '../i18n/language';
import { initialDutyRequest, startupTimingRequest } from '../readerModule/requests';
import { dutyRange, fieldLimits, rampTimeRange, startupDelayRange } from '../readerModule/settingRanges';
import { Operation } from '../appState/operations';
import { useTakenFrom } from '../shared/useTakenFrom';
import type { PanelProps } from './panelProps';
import { dutyEditFrom, dutyValid, timingEditsFrom, timingValid } from './productRules';

const savedOrDash = (value: number | null, unit: string) => (value === null ? '—' : `${value}${unit}`);

export function TimingPanel({ configuration, busy, running, execute }: PanelProps) {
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
