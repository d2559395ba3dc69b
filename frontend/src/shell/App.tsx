import { Cpu, Inbox, ScrollText, Trash2 } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { deviceApi } from '../bridge/deviceApi';
import { inDesktopShell } from '../bridge/environment';
import type { Config, LogEntry, Snapshot } from '../bridge/records';
import { Button } from '../components/Button';
import { ConfirmDialog, type Confirmation } from '../components/ConfirmDialog';
import { EmptyState } from '../components/EmptyState';
import { Field } from '../components/Field';
import { NumberField } from '../components/NumberField';
import { Section } from '../components/Section';
import { LanguageToggle } from '../i18n/LanguageToggle';
import { useLanguage } from '../i18n/language';
import { Command, commandName, emptySnapshot } from '../shared/deviceConstants';
import { errorMessage } from '../shared/errors';
import { requireInteger } from '../shared/integers';
import { formatTime } from '../shared/time';

const pollIntervalMs = 450;

interface Notice {
  text: string;
  error: boolean;
}

function LogRow({ entry }: { entry: LogEntry }) {
  const { t } = useLanguage();
  return (
    <tr className={`log-row ${entry.level}`}>
      <td className="mono">{formatTime(entry.timestamp)}</td>
      <td>{entry.direction.toUpperCase()}</td>
      <td className="mono">{entry.hex || t(entry.message)}</td>
      <td>{entry.hex ? t(entry.message) : ''}</td>
    </tr>
  );
}

/** A first application frame: connect to the module, read a card number, watch the log. */
export function App() {
  const { t, language } = useLanguage();
  const [snapshot, setSnapshot] = useState<Snapshot>(emptySnapshot);
  const [address, setAddress] = useState(0);
  const [busy, setBusy] = useState(false);
  const [notice, setNotice] = useState<Notice | null>(null);
  const [confirmation, setConfirmation] = useState<Confirmation | null>(null);
  const polling = useRef(false);

  useEffect(() => {
    document.title = t('翎鹬1号 · RX-20');
  }, [language, t]);

  const refreshSnapshot = useCallback(async () => {
    if (polling.current) return;
    polling.current = true;
    try {
      setSnapshot(await deviceApi.snapshot());
    } catch (failure) {
      setNotice({ text: errorMessage(failure), error: true });
    } finally {
      polling.current = false;
    }
  }, []);

  useEffect(() => {
    void refreshSnapshot();
    const timer = window.setInterval(() => void refreshSnapshot(), pollIntervalMs);
    return () => window.clearInterval(timer);
  }, [refreshSnapshot]);

  const runOperation = async (label: string, action: () => Promise<unknown>) => {
    if (busy) return;
    setBusy(true);
    try {
      await action();
      setNotice({ text: `${label}成功`, error: false });
    } catch (failure) {
      setNotice({ text: errorMessage(failure), error: true });
    } finally {
      setBusy(false);
      await refreshSnapshot();
    }
  };

  const connected = snapshot.connection.connected;
  const connect = () =>
    runOperation('连接设备', async () => {
      const config: Config = {
        port: '',
        baudRate: 115200,
        address: requireInteger(address, 0, 255, '连接地址'),
        timeoutMs: 1500,
        simulation: !inDesktopShell,
        simulationProductMode: 0,
        profile: 'current',
      };
      await deviceApi.connect(config);
    });
  const disconnect = () => runOperation('断开连接', () => deviceApi.disconnect());
  const readCardId = () =>
    runOperation(commandName(Command.readCardId) ?? '', () =>
      deviceApi.execute({ command: Command.readCardId, parameters: [] }),
    );
  const askClearLogs = () =>
    setConfirmation({
      title: '清空通信日志',
      description: '清空应用中的全部通信日志记录。',
      danger: false,
      onCancel: () => setConfirmation(null),
      onConfirm: () => {
        setConfirmation(null);
        void runOperation('清空日志', () => deviceApi.clearLogs());
      },
    });

  const logs = snapshot.logs.slice(-200).reverse();
  return (
    <div className="app-shell">
      <header className="topbar">
        <strong className="brand">{t('翎鹬1号 · RX-20')}</strong>
        <span className={`connection-badge${connected ? ' online' : ''}`}>
          {t(connected ? (snapshot.connection.simulation ? '模拟设备已连接' : '设备在线') : '设备未连接')}
        </span>
        <LanguageToggle />
      </header>
      <main className="page-content">
        <Section title={inDesktopShell ? '串口连接' : '模拟设备'} icon={<Cpu size={17} aria-hidden="true" />}>
          <div className="connection-form">
            <Field label="连接地址">
              <NumberField value={address} onChange={setAddress} min={0} max={255} disabled={connected || busy} />
            </Field>
            {connected ? (
              <Button onClick={disconnect} busy={busy}>
                {t('断开连接')}
              </Button>
            ) : (
              <Button variant="primary" onClick={connect} busy={busy}>
                {t('连接设备')}
              </Button>
            )}
            <Button onClick={readCardId} disabled={!connected || busy}>
              {t('读取卡号')}
            </Button>
          </div>
          {snapshot.lastCard && (
            <p className="mono last-card">
              {t(`卡号 ${snapshot.lastCard.uidHex}`)} · {snapshot.lastCard.uidDecimal}
            </p>
          )}
          {notice && (
            <p className={`toast${notice.error ? ' error' : ''}`} role={notice.error ? 'alert' : 'status'}>
              {t(notice.text)}
            </p>
          )}
        </Section>
        <Section
          title="通信日志"
          icon={<ScrollText size={17} aria-hidden="true" />}
          meta={
            <Button variant="ghost" onClick={askClearLogs} disabled={busy}>
              <Trash2 size={15} aria-hidden="true" />
              {t('清空日志')}
            </Button>
          }
        >
          {logs.length === 0 ? (
            <EmptyState icon={<Inbox size={22} aria-hidden="true" />} title="暂无通信记录" />
          ) : (
            <table className="log-table">
              <tbody>
                {logs.map((entry) => (
                  <LogRow key={entry.id} entry={entry} />
                ))}
              </tbody>
            </table>
          )}
        </Section>
      </main>
      <ConfirmDialog confirmation={confirmation} />
    </div>
  );
}
