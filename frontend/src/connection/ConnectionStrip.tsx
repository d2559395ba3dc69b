import { Cable, ChevronDown, ChevronUp, Plug, Unplug } from 'lucide-react';
import type { ConnectionInfo } from '../bridge/records';
import { Button } from '../components/Button';
import { Field } from '../components/Field';
import { IconButton } from '../components/IconButton';
import { NumberField } from '../components/NumberField';
import { useLanguage } from '../i18n/language';
import { Operation, type BusyLabel } from '../appState/operations';
import { summaryLine } from './connectForm';
import { SerialPicker } from './SerialPicker';
import { useConnectionSlice } from './useConnection';
import { addressRange, fieldLimits } from '../readerModule/settingRanges';

export interface ConnectionStripProps {
  connection: ConnectionInfo;
  busyLabel: BusyLabel;
}

export function ConnectionStrip({ connection, busyLabel }: ConnectionStripProps) {
  const { t } = useLanguage();
  const { form, updateForm: update, expanded, toggleExpanded, toggleConnection, listPorts } = useConnectionSlice();
  const { connected } = connection;
  const locked = connected || busyLabel !== '';
  const connectLabel = connected ? Operation.disconnect : Operation.connect;
  const classes = ['connection-strip', connected && 'is-connected', expanded && 'expanded'].filter(Boolean).join(' ');

  return (
    <section className={classes} aria-label={t('串口连接')}>
      {connected && (
        <div className="connection-summary">
          <div>
            <strong>{connection.simulation ? t('模拟设备') : connection.port}</strong>
            <small>{summaryLine(connection.address)}</small>
          </div>
          <IconButton label={expanded ? '收起连接参数' : '展开连接参数'} aria-expanded={expanded}
            onClick={toggleExpanded}>
            {expanded ? <ChevronUp size={16} aria-hidden="true" /> : <ChevronDown size={16} aria-hidden="true" />}
          </IconButton>
        </div>
      )}
      <Cable className="connection-icon" size={20} aria-hidden="true" />
      <Field label="连接方式">
        <select className="select" value={form.simulation ? 'simulation' : 'serial'} disabled={locked}
          onChange={(event) => update({ simulation: event.target.value === 'simulation', baudRate: 115200 })}>
          <option value="serial">{t('串口设备')}</option>
          <option value="simulation">{t('模拟设备')}</option>
        </select>
      </Field>
      {form.simulation ? (
        <Field label="模拟产品">
          <select className="select" value={form.simulationProductMode} disabled={locked}
            onChange={(event) => update({ simulationProductMode: Number(event.target.value) })}>
            <option value={0}>{t('翎鹬一号模拟器')}</option>
            <option value={1}>{t('墨角蝉一号模拟器')}</option>
          </select>
        </Field>
      ) : (
        <SerialPicker listPorts={listPorts} value={form.port} onChange={(port) => update({ port })} disabled={locked} />
      )}
      <Field label="波特率">
        <input className="input" type="text" readOnly value="115200" aria-label={t('连接波特率')} />
      </Field>
      <Field label="地址">
        <NumberField className="connection-address" {...fieldLimits(addressRange)} aria-label={t('连接地址')} disabled={locked}
          value={connected ? connection.address : form.address}
          onChange={(address) => update({ address })} />
      </Field>
      <Button variant={connected ? 'secondary' : 'primary'} className="connect-button" disabled={busyLabel !== ''}
        busy={busyLabel === connectLabel} onClick={toggleConnection}>
        {connected ? <Unplug size={16} aria-hidden="true" /> : <Plug size={16} aria-hidden="true" />}
        {t(connectLabel)}
      </Button>
    </section>
  );
}
