/** The module's command codes, their names and their parameter counts. */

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
const commandNames: ReadonlyMap<number, string> = new Map([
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

/** An answer carries its request's code with bit 7 set. */
const answerBit = 0x80;

export const answerCode = (command: number): number => command | answerBit;

/** A command's name, looked up with bit 7 cleared so answer codes name their request. */
export function commandName(code: number): string | undefined {
  return commandNames.get(code & 0x7f);
}

/** Parameter count of each module command. */
export const parameterCounts: ReadonlyMap<number, number> = new Map([
  [Command.readCardId, 0],
  [Command.readBlock, 1],
  [Command.writeBlock, 17],
  [Command.loadKeys, 18],
  [Command.setAddress, 4],
  [Command.setAutoMode, 10],
  [Command.setRepeatDelay, 2],
  [Command.setAntennaGain, 1],
  [Command.readSettings, 0],
  [Command.setStartupTiming, 4],
  [Command.setInitialDuty, 1],
  [Command.setMotorDirection, 1],
]);
