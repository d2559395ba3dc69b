import { Volume2 } from 'lucide-react';
import { Button } from '../components/Button';
import { Field } from '../components/Field';
import { NumberField } from '../components/NumberField';
import { Section } from '../components/Section';
import { useLanguage } from '../i18n/language';
import { AutoMode } from '../readerModule/modes';
import { autoModeRequest, voiceModeRequest } from '../readerModule/requests';
import { blockNumberRange, fieldLimits } from '../readerModule/settingRanges';
import { isVoiceEncoding, voiceMode } from '../readerModule/voice';
import { Operation } from '../appState/operations';
import { useTakenFrom } from '../shared/useTakenFrom';
import type { PanelProps } from './panelProps';
import { voiceEditsFrom, voiceEncodings, voiceSettingsValid } from './productRules';

export function VoicePanel({ configuration, busy, running, execute }: PanelProps) {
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
