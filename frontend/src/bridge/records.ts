/** JSON records exchanged with the device service (native core or in-page simulator). */

export type LogDirection = 'tx' | 'rx' | 'system';
export type LogLevel = 'info' | 'success' | 'warning' | 'error';

export interface ConnectionInfo {
  connected: boolean;
  simulation: boolean;
  port: string;
  baudRate: number;
  address: number;
  profile: string;
}

export interface LogEntry {
  id: number;
  timestamp: number;
  direction: LogDirection;
  command: number | null;
  hex: string;
  message: string;
  level: LogLevel;
}

export interface Stats {
  tx: number;
  rx: number;
  errors: number;
}

export interface CardRecord {
  uidHex: string;
  uidRawHex: string;
  atqaHex: string;
  uidDecimal: string;
  cardType: string;
  data: number[] | null;
  block: number | null;
  timestamp: number;
}

export interface DeviceConfiguration {
  moduleId: number;
  baudRate: number;
  autoMode: number;
  autoBlock: number;
  autoInitialValue: number[];
  keyA: number[];
  keyB: number[];
  resetMs: number;
  antennaGain: number;
  productMode: number | null;
  rampMs: number | null;
  startupDelayMs: number | null;
  initialDutyPercent: number | null;
  motorDirection: number | null;
}

export interface Snapshot {
  connection: ConnectionInfo;
  logs: LogEntry[];
  lastCard: CardRecord | null;
  stats: Stats;
  simulationCardPresent: boolean;
  simulationUid: string;
  autoMode: number | null;
  autoBlock: number | null;
  configuration: DeviceConfiguration | null;
}

export interface CommandResult {
  command: number;
  status: number;
  data: number[];
  message: string;
  card: CardRecord | null;
}

export interface FramePreview {
  hex: string;
  length: number;
}

export interface PortInfo {
  name: string;
  kind: string;
  description: string | null;
}

/** Connection settings sent with `connect_device`; the front end always sends all seven keys. */
export interface Config {
  port: string;
  baudRate: number;
  address: number;
  timeoutMs: number;
  simulation: boolean;
  simulationProductMode: number;
  profile: string;
}

/** One module command for `execute_command` and `preview_command`. */
export interface CommandRequest {
  command: number;
  parameters: number[];
  confirmedWrite?: boolean;
}
