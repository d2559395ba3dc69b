/** The simulated module: its settings, the memory of its two cards, and what it answers and reports. */
import type { CardRecord, DeviceConfiguration, Snapshot } from '../bridge/records';
import { readU16 } from '../readerModule/byteOrder';
import { blockSize, lastBlock } from '../readerModule/cardLayout';
import { Command } from '../readerModule/commands';
import { AutoMode, isProductMode, ProductMode } from '../readerModule/modes';
import { voiceMode } from '../readerModule/voice';
import {
  firstSimulatedUid,
  readBlockData,
  secondSimulatedUid,
  simCardMemory,
  simCardRecord,
  simConfigurationPayload,
  simDefaultConfiguration,
  uidBytes,
} from './simulatedModule';

function fail(message: string): never {
  throw new Error(message);
}

export interface Answer {
  payload: number[];
  card: CardRecord | null;
  /** The address the answer comes from (the new one after a set-address command). */
  address: number;
}

export class SimulatedReader {
  /** The settings the module holds, served to the snapshot after each settings command. */
  settings: DeviceConfiguration = simDefaultConfiguration(0);
  private memories = new Map<string, number[][]>();
  private lastReportedUid: string | null = null;
  private lastReportTime = 0;

  constructor() {
    this.resetMemories();
  }

  /** The module as a new connection finds it: fresh cards, default settings for the product. */
  connect(address: number, productMode: number): void {
    this.resetMemories();
    this.settings = { ...simDefaultConfiguration(address), productMode, autoMode: productMode === ProductMode.tidewhelk ? voiceMode : AutoMode.cardNumber };
    this.lastReportedUid = null;
  }

  /** A read asked for: the card in the field may be reported again. */
  forgetReportedCard(): void {
    this.lastReportedUid = null;
  }

  private resetMemories(): void {
    this.memories = new Map([
      [firstSimulatedUid, simCardMemory()],
      [secondSimulatedUid, simCardMemory()],
    ]);
  }

  private memoryOf(uid: string): number[][] {
    const key = uid === firstSimulatedUid ? firstSimulatedUid : secondSimulatedUid;
    let memory = this.memories.get(key);
    if (!memory) {
      memory = simCardMemory();
      this.memories.set(key, memory);
    }
    return memory;
  }

  /** Refuses what the module's served settings do not offer: `served` is the snapshot that shows them. */
  checkFeatures(command: number, parameters: readonly number[], served: Snapshot): void {
    const configuration = served.configuration;
    if (command === Command.setMotorDirection && (configuration?.motorDirection ?? null) === null) {
      fail('当前固件未提供电机上电方向，请先读取新版设备配置');
    }
    if (command === Command.setInitialDuty && (configuration?.initialDutyPercent ?? null) === null) {
      fail('当前固件未提供初始占空比，请先读取新版设备配置');
    }
    const needsProduct =
      command === Command.setStartupTiming || (command === Command.setAutoMode && parameters[0] === voiceMode);
    const productMode = configuration?.productMode;
    if (needsProduct && !isProductMode(productMode)) fail('请先读取支持语音与时序的设备配置');
    if (
      command === Command.readBlock &&
      served.autoMode === AutoMode.block &&
      served.autoBlock !== parameters[0]
    ) {
      fail('自动读块与本次目标不同，请先关闭自动读取再读取此块；命令未发送');
    }
  }

  /** Carries a validated command out on the simulated module and card; returns its answer. */
  apply(command: number, parameters: readonly number[], uid: string): Answer {
    const cardHeader = [0, 0x04, 0x00, ...uidBytes(uid)];
    const module = this.settings;
    const now = Date.now();
    const answer = (payload: number[], card: CardRecord | null = null): Answer => ({
      payload,
      card,
      address: module.moduleId,
    });
    const [first = 0] = parameters;
    switch (command) {
      case Command.readCardId:
        return answer(cardHeader, simCardRecord(uid, now));
      case Command.readBlock: {
        const data = readBlockData(this.memoryOf(uid), first, uid);
        return answer([...cardHeader, ...data], simCardRecord(uid, now, first, [...data]));
      }
      case Command.writeBlock:
        this.memoryOf(uid)[first] = parameters.slice(1, 1 + blockSize);
        return answer(cardHeader, simCardRecord(uid, now, first));
      case Command.loadKeys:
        module.keyA = parameters.slice(0, 6);
        module.keyB = parameters.slice(6, 12);
        return answer([0]);
      case Command.setAddress:
        module.moduleId = first;
        return answer([0]);
      case Command.setAutoMode:
        module.autoMode = first;
        module.autoBlock = parameters[2] ?? 0;
        module.autoInitialValue = parameters.slice(3, 7);
        this.lastReportedUid = null;
        return answer([0]);
      case Command.setRepeatDelay:
        module.resetMs = readU16(parameters, 0);
        this.lastReportedUid = null;
        return answer([0]);
      case Command.setAntennaGain:
        module.antennaGain = first;
        return answer([0, first]);
      case Command.readSettings:
        return answer(simConfigurationPayload(module));
      case Command.setStartupTiming:
        module.rampMs = readU16(parameters, 0);
        module.startupDelayMs = readU16(parameters, 2);
        return answer([0, ...parameters.slice(0, 4)]);
      case Command.setInitialDuty:
        module.initialDutyPercent = first;
        return answer([0, first]);
      case Command.setMotorDirection:
        module.motorDirection = first;
        return answer([0, first]);
      default:
        return fail('该命令不在支持范围内');
    }
  }

  /**
   * The automatic report that the card `uid` brings now, as the module's automatic mode makes it,
   * or null; `fieldReady` tells whether the card is in the field and the module idle.
   */
  report(uid: string, autoMode: number | null, autoBlock: number | null, fieldReady: boolean): CardRecord | null {
    const now = Date.now();
    if (this.settings.resetMs > 0 && now - this.lastReportTime >= this.settings.resetMs) this.lastReportedUid = null;
    if (!fieldReady) return null;
    if (autoMode !== AutoMode.cardNumber && autoMode !== AutoMode.block) return null;
    if (uid === this.lastReportedUid) return null;
    if (autoMode === AutoMode.block && (autoBlock === null || autoBlock > lastBlock)) return null;

    const block = autoMode === AutoMode.block ? (autoBlock as number) : null;
    const data = block === null ? null : readBlockData(this.memoryOf(uid), block, uid);
    this.lastReportedUid = uid;
    this.lastReportTime = now;
    return simCardRecord(uid, now, block, data);
  }
}
