import type { CommandRequest } from '../bridge/records';
import { confirmationSuffix } from '../readerModule/confirmation';
import { Command } from '../readerModule/commands';
import { readU16 } from '../readerModule/byteOrder';
import { isSectorTrailer, lastBlock } from '../readerModule/cardLayout';
import { parameterCounts } from '../readerModule/commands';
import { modeCheckByte } from '../readerModule/requests';
import { AutoMode } from '../readerModule/modes';
import { directionRange, dutyRange, gainLevelRange, isInRange, isRepeatDelay, rampTimeRange, startupDelayRange } from '../readerModule/settingRanges';
import { isVoiceEncoding } from '../readerModule/voice';
import { toHex } from '../shared/hex';
import { isByte } from '../shared/integers';

const suffixes: ReadonlyMap<number, readonly number[]> = new Map([
  [Command.loadKeys, confirmationSuffix.loadKeys],
  [Command.setAddress, confirmationSuffix.setAddress],
  [Command.setAutoMode, confirmationSuffix.setAutoMode],
]);

function fail(message: string): never {
  throw new Error(message);
}

function checkBlockWrite(parameters: readonly number[], confirmedWrite: boolean): void {
  const block = parameters[0] ?? 0;
  if (block > lastBlock) fail('写入块号必须在 0–63 之间');
  if (block === 0) fail('制造商块 0 只读');
  if (isSectorTrailer(block) && !confirmedWrite) fail('扇区控制块需要二次确认');
}

function checkSuffix(command: number, parameters: readonly number[]): void {
  const suffix = suffixes.get(command);
  if (suffix && toHex(parameters.slice(parameters.length - suffix.length)) !== toHex(suffix)) {
    fail('命令确认字节不正确');
  }
}

function checkAutoMode(parameters: readonly number[]): void {
  const [mode = 0, check, , encoding = 0, wait = 0] = parameters;
  if (mode > AutoMode.voice || check !== modeCheckByte(mode)) fail('自动方式仅支持 0、1、2、3，模式校验字节必须为模式 + 0A');
  if (mode === AutoMode.voice && (!isVoiceEncoding(encoding) || wait > 1)) fail('语音编码或等待参数无效');
}

function checkValues(command: number, parameters: readonly number[]): void {
  const first = parameters[0] ?? 0;
  switch (command) {
    case Command.setStartupTiming: {
      const ramp = readU16(parameters, 0);
      const delay = readU16(parameters, 2);
      if (!isInRange(ramp, rampTimeRange) || !isInRange(delay, startupDelayRange)) {
        fail('缓升时间须为 200–10000 ms，启动延时须为 200–5000 ms');
      }
      break;
    }
    case Command.setInitialDuty:
      if (!isInRange(first, dutyRange)) fail('初始占空比须为 0–100% 的整数');
      break;
    case Command.setMotorDirection:
      if (!isInRange(first, directionRange)) fail('电机上电方向必须为 00 或 01');
      break;
    case Command.setRepeatDelay:
      if (!isRepeatDelay(readU16(parameters, 0))) fail('防重读时长必须为 0 或 100 至 3000 ms');
      break;
    case Command.setAntennaGain:
      if (!isInRange(first, gainLevelRange)) fail('天线增益档位必须为 0 至 7');
      break;
  }
}

/** Checks a request against the module's command catalogue before anything is sent. */
export function validateRequest(request: CommandRequest): void {
  const { command, parameters } = request ?? {};
  const count = isByte(command) ? parameterCounts.get(command) : undefined;
  if (count === undefined) fail('该命令不在支持范围内');
  if (!Array.isArray(parameters)) fail('命令参数必须为字节数组');
  if (!parameters.every(isByte)) fail('参数必须为有效字节');
  if (parameters.length !== count) fail('命令参数长度不正确');
  if (command === Command.writeBlock) checkBlockWrite(parameters, request.confirmedWrite === true);
  checkSuffix(command, parameters);
  if (command === Command.setAutoMode) checkAutoMode(parameters);
  checkValues(command, parameters);
}
