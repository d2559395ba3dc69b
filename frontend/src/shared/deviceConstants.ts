import type { Snapshot } from '../bridge/records';
import brandIcon from '../assets/icon.png';

/** Baud rates the front end accepts. */
export const baudRates: readonly number[] = Object.freeze([115200]);

/** Antenna gain levels 0 to 7 in dB (levels 2 and 3 repeat 0 and 1). */
export const gainDecibels: readonly number[] = Object.freeze([18, 23, 18, 23, 33, 38, 43, 48]);

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null) {
    for (const member of Object.values(value)) deepFreeze(member);
    Object.freeze(value);
  }
  return value;
}

/** What the front end shows before its first snapshot; compared by identity. */
export const emptySnapshot: Snapshot = deepFreeze<Snapshot>({
  connection: { connected: false, simulation: false, port: '', baudRate: 115200, address: 0, profile: 'current' },
  logs: [],
  lastCard: null,
  stats: { tx: 0, rx: 0, errors: 0 },
  simulationCardPresent: true,
  simulationUid: 'E045AFAB',
  autoMode: null,
  autoBlock: null,
  configuration: null,
});

/** Module command codes. */
export const Command = Object.freeze({
  readCardId: 0x10,
  readBlock: 0x11,
  writeBlock: 0x12,
  loadKeys: 0x2b,
  setAddress: 0x2d,
  setAutoMode: 0x2e,
  setRepeatDelay: 0x2f,
  setAntennaGain: 0x30,
  readSettings: 0x31,
  setStartupTiming: 0x32,
  setInitialDuty: 0x33,
  setMotorDirection: 0x34,
});

/** The module commands' names, by code. */
export const commandNames: ReadonlyMap<number, string> = new Map([
  [Command.readCardId, '读取卡号'],
  [Command.readBlock, '读取数据块'],
  [Command.writeBlock, '写入数据块'],
  [Command.loadKeys, '装载密钥'],
  [Command.setAddress, '设置地址'],
  [Command.setAutoMode, '设置自动方式'],
  [Command.setRepeatDelay, '设置防重读时长'],
  [Command.setAntennaGain, '设置天线增益'],
  [Command.readSettings, '读取全部配置'],
  [Command.setStartupTiming, '设置启动时序'],
  [Command.setInitialDuty, '设置初始占空比'],
  [Command.setMotorDirection, '设置电机上电方向'],
]);

/** A command's name, looked up with bit 7 cleared so answer codes name their request. */
export function commandName(code: number): string | undefined {
  return commandNames.get(code & 0x7f);
}

/** Absolute address of the PNG icon, resolved against the script's own address. */
export const brandIconUrl: string = new URL(brandIcon, import.meta.url).href;
