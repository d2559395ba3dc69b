import type {
  CommandRequest,
  CommandResult,
  Config,
  ConnectionInfo,
  LogDirection,
  LogLevel,
  Snapshot,
} from '../bridge/records';
import type { DeviceCommand } from '../bridge/shellInterface';
import { answerCode, Command, commandName } from '../readerModule/commands';
import { emptySnapshot } from '../bridge/emptySnapshot';
import { carriesSecrets, isSectorTrailer, lastBlock } from '../readerModule/cardLayout';
import { cardReportMessage } from '../readerModule/reports';
import { isProductMode, ProductMode } from '../readerModule/modes';
import { addressRange, isInRange } from '../readerModule/settingRanges';
import { isIntegerIn } from '../shared/integers';
import { buildFrame } from './frame';
import { firstSimulatedUid, secondSimulatedUid, simulatedPort, uidBytes } from './simulatedModule';
import { SimulatedReader } from './simulatedReader';
import { validateRequest } from './validateRequest';

const logLimit = 1000;
const queueLimit = 9;
const sendDelayMs = 90;
const cardPollMs = 20;
const defaultCardWaitMs = 1000;
const successMessage = '操作成功';
const noCardMessage = '无卡，请将卡片放入感应区';

function fail(message: string): never {
  throw new Error(message);
}

/** A name outside the commands: the compiler sees none, a caller from outside the types may send one. */
function unknownCommand(command: never): never {
  void command;
  return fail('未知操作');
}

function sleep(milliseconds: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

function freshSnapshot(): Snapshot {
  return structuredClone(emptySnapshot) as Snapshot;
}

/** An in-page stand-in for the native command layer: the device service, its worker and its log, over the simulated module. */
export class BrowserSimulator {
  private snapshot: Snapshot = freshSnapshot();
  private logIdCounter = 0;
  private generation = 0;
  private busy = false;
  private chain: Promise<void> = Promise.resolve();
  private pending = 0;
  private cardWaitMs = defaultCardWaitMs;
  private reader = new SimulatedReader();

  /** Answers a native command by name, like the desktop shell's command bridge. */
  async call(command: DeviceCommand, args: Record<string, unknown> = {}): Promise<unknown> {
    switch (command) {
      case 'list_ports':
        return [];
      case 'get_snapshot':
        this.autoReport();
        return structuredClone(this.snapshot);
      case 'clear_logs':
        this.snapshot.logs = [];
        return null;
      case 'set_simulation_card':
        this.setCardPresent(args.present === true);
        return null;
      case 'simulate_next_card':
        this.nextCard();
        return null;
      case 'disconnect_device':
        this.disconnect();
        return null;
      case 'connect_device':
        return this.connect((args.config ?? {}) as Partial<Config>);
      case 'execute_command':
        return this.enqueue(args.request as CommandRequest);
      case 'preview_command':
        return this.preview(args.request as CommandRequest);
      default:
        return unknownCommand(command);
    }
  }

  private pushLog(direction: LogDirection, command: number | null, hex: string, message: string, level: LogLevel): void {
    if (level === 'error') this.snapshot.stats.errors += 1;
    this.logIdCounter += 1;
    this.snapshot.logs.push({ id: this.logIdCounter, timestamp: Date.now(), direction, command, hex, message, level });
    if (this.snapshot.logs.length > logLimit) this.snapshot.logs.splice(0, this.snapshot.logs.length - logLimit);
  }

  private get connection(): ConnectionInfo {
    return this.snapshot.connection;
  }

  private requireSimulation(): void {
    if (!this.connection.connected || !this.connection.simulation) fail('此操作需要连接模拟设备');
  }

  private setCardPresent(present: boolean): void {
    this.requireSimulation();
    this.snapshot.simulationCardPresent = present;
    this.pushLog('system', null, '', present ? '模拟卡片已放入' : '模拟卡片已移开', 'info');
  }

  private nextCard(): void {
    this.requireSimulation();
    this.snapshot.simulationUid =
      this.snapshot.simulationUid === firstSimulatedUid ? secondSimulatedUid : firstSimulatedUid;
    this.snapshot.simulationCardPresent = true;
    this.pushLog('system', null, '', '已换入另一张模拟卡片', 'info');
    this.autoReport();
  }

  private disconnect(): void {
    this.generation += 1;
    const wasConnected = this.connection.connected;
    this.connection.connected = false;
    if (wasConnected) this.pushLog('system', null, '', '连接已关闭', 'info');
  }

  private static checkConnect(config: Partial<Config>): void {
    if (!isProductMode(config.simulationProductMode ?? ProductMode.quillmot)) fail('模拟产品必须为翎鹬或墨角蝉');
    if (config.simulation !== true) fail('浏览器仅支持模拟设备。请使用桌面应用连接真实串口。');
    const profile = config.profile ?? 'current';
    if (profile !== 'current' && profile !== 'full') fail('固件配置必须为 current 或 full');
    if (!isInRange(config.address, addressRange)) fail('地址必须为 0–255 的整数');
    if (config.baudRate !== 115200) fail('上位机固定使用 115200 bit/s');
    if (!isIntegerIn(config.timeoutMs, 100, 15000)) fail('应答超时必须在 100 至 15000 ms 之间');
  }

  private async connect(config: Partial<Config>): Promise<ConnectionInfo> {
    BrowserSimulator.checkConnect(config);
    const address = config.address as number;
    const productMode = config.simulationProductMode ?? ProductMode.quillmot;
    this.cardWaitMs = config.timeoutMs as number;
    this.generation += 1;
    const { logs, stats } = this.snapshot;
    this.snapshot = {
      ...freshSnapshot(),
      connection: {
        connected: true,
        simulation: true,
        port: simulatedPort,
        baudRate: config.baudRate as number,
        address,
        profile: config.profile ?? 'current',
      },
      logs,
      stats,
    };
    this.reader.connect(address, productMode);
    this.pushLog('system', null, '', '模拟设备已连接', 'success');
    await this.enqueue({ command: Command.readSettings, parameters: [] });
    return { ...this.connection };
  }

  private preview(request: CommandRequest) {
    validateRequest(request);
    const frame = buildFrame(this.connection.address, request.command, request.parameters);
    return carriesSecrets(request.command, request.parameters) ? { ...frame, hex: '[密钥已隐藏]' } : frame;
  }

  private enqueue(request: CommandRequest): Promise<CommandResult> {
    try {
      validateRequest(request);
      if (!this.connection.connected) fail('设备未连接');
      if (this.pending >= queueLimit) fail('命令队列已满，请等待当前操作完成');
    } catch (failure) {
      return Promise.reject(failure);
    }
    const generation = this.generation;
    this.pending += 1;
    const task = this.chain.then(async () => {
      this.busy = true;
      try {
        return await this.runCommand(request, generation);
      } finally {
        this.busy = false;
        this.pending -= 1;
      }
    });
    this.chain = task.then(
      () => undefined,
      () => undefined,
    );
    return task;
  }

  private stillConnected(generation: number): boolean {
    return generation === this.generation && this.connection.connected;
  }

  private async waitForCard(request: CommandRequest, generation: number): Promise<void> {
    const needsBlock = request.command === Command.readBlock;
    const started = Date.now();
    while (!this.snapshot.simulationCardPresent || (needsBlock && (request.parameters[0] ?? 0) > lastBlock)) {
      await sleep(cardPollMs);
      if (!this.stillConnected(generation)) fail('连接已关闭，已发送操作的结果未确认');
      if (Date.now() - started >= this.cardWaitMs) {
        this.connection.connected = false;
        fail('等待读卡超时，设备可能仍在等卡或认证；已关闭本次连接以隔离迟到应答，请重新连接');
      }
    }
  }

  private async runCommand(request: CommandRequest, generation: number): Promise<CommandResult> {
    const { command, parameters } = request;
    if (!this.stillConnected(generation)) fail('设备未连接或连接已变更，待处理命令已取消');
    this.reader.checkFeatures(command, parameters, this.snapshot);
    const isCardRead = command === Command.readCardId || command === Command.readBlock;
    if (isCardRead) this.reader.forgetReportedCard();

    this.snapshot.stats.tx += 1;
    const requestHex = carriesSecrets(command, parameters)
      ? '[敏感数据已隐藏]'
      : buildFrame(this.connection.address, command, parameters).hex;
    this.pushLog('tx', command, requestHex, commandName(command) ?? '', 'info');

    await sleep(sendDelayMs);
    if (!this.stillConnected(generation)) fail('连接已关闭，已发送操作的结果未确认');
    if (isCardRead) await this.waitForCard(request, generation);

    const replyCode = answerCode(command);
    if (command === Command.writeBlock && !this.snapshot.simulationCardPresent) {
      const payload = [0xff, 0, 0, 0, 0, 0, 0];
      this.snapshot.stats.rx += 1;
      this.pushLog('rx', replyCode, buildFrame(this.connection.address, replyCode, payload).hex, noCardMessage, 'warning');
      return { command, status: 0xff, data: payload, message: noCardMessage, card: null };
    }

    const answer = this.reader.apply(command, parameters, this.snapshot.simulationUid);
    if (answer.card) this.snapshot.lastCard = structuredClone(answer.card);
    this.snapshot.stats.rx += 1;
    const hidden =
      command === Command.readSettings || (command === Command.readBlock && isSectorTrailer(parameters[0] ?? 0));
    const answerHex = hidden
      ? '[密钥配置或控制块内容已隐藏]'
      : buildFrame(answer.address, replyCode, answer.payload).hex;
    this.pushLog('rx', replyCode, answerHex, successMessage, 'success');

    if (command >= Command.loadKeys) this.serveModuleSettings();
    return { command, status: 0, data: answer.payload, message: successMessage, card: answer.card };
  }

  private serveModuleSettings(): void {
    const settings = this.reader.settings;
    this.snapshot.configuration = structuredClone(settings);
    this.snapshot.autoMode = settings.autoMode;
    this.snapshot.autoBlock = settings.autoBlock;
    this.connection.address = settings.moduleId;
  }

  /** Announces a newly presented card as the module's automatic mode would. */
  private autoReport(): void {
    const { autoMode, autoBlock, simulationUid: uid } = this.snapshot;
    const fieldReady = !this.busy && this.connection.connected && this.snapshot.simulationCardPresent;
    const record = this.reader.report(uid, autoMode, autoBlock, fieldReady);
    if (record === null) return;
    const { block, data } = record;
    this.snapshot.lastCard = record;
    this.snapshot.stats.rx += 1;
    const reportCode = answerCode(block === null ? Command.readCardId : Command.readBlock);
    const hex =
      block !== null && isSectorTrailer(block)
        ? '[自动块上报可能含密钥，帧已隐藏]'
        : buildFrame(this.connection.address, reportCode, [0, 0x04, 0x00, ...uidBytes(uid), ...(data ?? [])]).hex;
    this.pushLog('rx', reportCode, hex, cardReportMessage, 'success');
  }
}

const pageSimulator = new BrowserSimulator();

/** The simulator's call entry, used by `deviceApi` outside the desktop shell. */
export function simCall(command: DeviceCommand, args: Record<string, unknown> = {}): Promise<unknown> {
  return pageSimulator.call(command, args);
}
