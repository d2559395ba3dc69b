import { KeyRound, ShieldCheck } from 'lucide-react';
import { memo } from 'react';
import { Button } from '../components/Button';
import { Section } from '../components/Section';
import { useLanguage } from '../i18n/language';
import { errorMessage } from '../shared/errors';
import { toHex } from '../shared/hex';
import { keyBytes, keyLength, loadKeysRequest } from '../readerModule/requests';
import { Operation } from '../appState/operations';
import { useDeviceView, useShellActions } from '../appState/shellSlices';
import { effectiveKeyB, useKeyInputsSlice } from './useKeyInputs';

const defaultKeyPlaceholder = '3A 7C 19 E4 52 B8';
const maskedKey = '•'.repeat(2 * keyLength);

/** Input attributes that keep a key out of the browser's memory and spelling aids. */
const secretInput = { autoComplete: 'off', spellCheck: false, autoCorrect: 'off', autoCapitalize: 'off' } as const;

function KeyEditor() {
  const { t } = useLanguage();
  const { keyInputs, updateKeyInputs: update, clearKeyInputs } = useKeyInputsSlice();
  const { snapshot, busyLabel } = useDeviceView();
  const { showToast, askConfirmation, runOperation, executeCommand } = useShellActions();
  const inputType = keyInputs.visible ? 'text' : 'password';
  const busy = busyLabel !== '';

  const load = () => {
    let keyA: number[];
    let keyB: number[];
    try {
      keyA = keyBytes(keyInputs.keyA);
      keyB = keyBytes(effectiveKeyB(keyInputs));
    } catch (failure) {
      showToast(errorMessage(failure), true);
      return;
    }
    askConfirmation({
      title: '装载模块密钥',
      description: '新密钥会保存到模块，断电后仍然有效。此操作不直接修改卡片上的密钥。',
      onConfirm: () => void runOperation(Operation.loadKeys, async () => {
        const result = await executeCommand(loadKeysRequest(keyA, keyB));
        if (result.status === 0) clearKeyInputs();
      }),
      details: `Key A：${keyLength} 字节\nKey B：${keyLength} 字节`,
      danger: true,
    });
  };

  return (
    <Section title="模块认证密钥" icon={<KeyRound size={18} aria-hidden="true" />} meta="Key A / Key B"
      className="tool-panel keys-editor">
      <p className="panel-description">{t('输入 6 字节认证密钥，装载后保存到读卡模块。')}</p>
      <form className="key-form" onSubmit={(event) => event.preventDefault()}>
        <label className="field">
          <span>{t('Key A · 6 字节')}</span>
          <input {...secretInput} className="input mono" type={inputType} aria-label="Key A" value={keyInputs.keyA}
            placeholder={defaultKeyPlaceholder} onChange={(event) => update({ keyA: event.target.value })} />
        </label>
        <label className="switch-label">
          <input type="checkbox" role="switch" checked={keyInputs.sameKeyB}
            onChange={(event) => update({ sameKeyB: event.target.checked })} />
          <span className="switch-track" aria-hidden="true" />
          <span>{t('Key B 与 Key A 相同')}</span>
        </label>
        <label className="field">
          <span>{t('Key B · 6 字节')}</span>
          <input {...secretInput} className="input mono" type={inputType} aria-label="Key B"
            value={effectiveKeyB(keyInputs)} disabled={keyInputs.sameKeyB}
            onChange={(event) => update({ keyB: event.target.value })} />
        </label>
        <label className="checkbox-label">
          <input type="checkbox" className="checkbox" checked={keyInputs.visible}
            onChange={(event) => update({ visible: event.target.checked })} />
          <span>{t('显示密钥')}</span>
        </label>
        <div className="form-actions">
          <Button variant="primary" disabled={!snapshot.connection.connected || busy}
            busy={busyLabel === Operation.loadKeys} onClick={load}>
            <KeyRound size={16} aria-hidden="true" />
            {t(Operation.loadKeys)}
          </Button>
          <Button onClick={() => update({ keyA: '', keyB: '' })}>{t('清空输入')}</Button>
        </div>
      </form>
    </Section>
  );
}

function KeyStatus() {
  const { t } = useLanguage();
  const configuration = useDeviceView().snapshot.configuration;
  const { visible } = useKeyInputsSlice().keyInputs;
  const currentKey = (key: number[] | undefined) => {
    if (key === undefined) return t('未同步');
    return visible ? toHex(key) : maskedKey;
  };
  const rows: ReadonlyArray<{ label: string; value: string; mono?: boolean }> = [
    { label: 'Key A 长度', value: t('6 字节') },
    { label: 'Key B 长度', value: t('6 字节') },
    { label: '保存位置', value: t('读卡模块') },
    { label: '配置同步', value: t(configuration ? '已读取' : '未同步') },
    { label: '当前 Key A', value: currentKey(configuration?.keyA), mono: true },
    { label: '当前 Key B', value: currentKey(configuration?.keyB), mono: true },
  ];
  return (
    <Section title="密钥状态" icon={<ShieldCheck size={18} aria-hidden="true" />} className="tool-panel keys-status">
      <div className="security-visual">
        <ShieldCheck size={28} aria-hidden="true" />
        <span>{t('设备持久化存储')}</span>
      </div>
      <dl className="session-details">
        {rows.map((row) => (
          <div key={row.label}>
            <dt>{t(row.label)}</dt>
            <dd className={row.mono ? 'mono' : undefined}>{row.value}</dd>
          </div>
        ))}
      </dl>
    </Section>
  );
}

/** Loads new module keys (0x2B) and shows the keys the module reported, masked unless asked. */
export const KeysPage = memo(function KeysPage() {
  return (
    <div className="settings-layout">
      <KeyEditor />
      <KeyStatus />
    </div>
  );
});
