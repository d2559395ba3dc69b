import type { Config, ConnectionInfo, Snapshot } from '../bridge/records';
import { hexByte } from '../shared/hex';
import { requireInteger } from '../shared/integers';

/** The settings of the next connect before any input: serial inside the desktop shell, simulation elsewhere. */
export function initialConnectionForm(inDesktopShell: boolean): Config {
  return {
    port: '',
    baudRate: 115200,
    address: 0,
    timeoutMs: 1500,
    simulation: !inDesktopShell,
    simulationProductMode: 0,
    profile: 'current',
  };
}

/** Checks the form before a connect; fails with the user's text. */
export function checkConnectionForm(form: Config): void {
  requireInteger(form.address, 0, 255, '地址');
  requireInteger(form.timeoutMs, 100, 15000, '超时');
  if (!form.simulation && form.port.trim() === '') throw new Error('请选择或输入串口');
}

/** The fixed second line of the connection summary. */
export function summaryLine(address: number): string {
  return `115200 · ID ${hexByte(address)}`;
}

/** The connection badge of the page heading. */
export function connectionBadgeText({ connected, simulation }: ConnectionInfo): string {
  if (!connected) return '设备未连接';
  return simulation ? '模拟设备已连接' : '设备在线';
}

/** The protocol strip's word on the stored configuration. */
export function configurationStatus(snapshot: Snapshot): string {
  if (snapshot.configuration !== null) return '配置已同步';
  return snapshot.connection.connected ? '配置未同步' : '等待连接';
}
