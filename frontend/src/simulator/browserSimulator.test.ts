import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CommandResult, ConnectionInfo, FramePreview, Snapshot } from '../bridge/records';
import type { DeviceCommand } from '../bridge/shellInterface';
import { confirmationSuffix } from '../readerModule/confirmation';
import { BrowserSimulator } from './browserSimulator';
import { buildFrame } from './frame';

const connectConfig = {
  port: '',
  baudRate: 115200,
  address: 0,
  timeoutMs: 500,
  simulation: true,
  simulationProductMode: 0,
  profile: 'current',
};

const readCardId = { command: 0x10, parameters: [] };
const repeatDelay = (ms: number) => ({ command: 0x2f, parameters: [ms & 0xff, ms >> 8] });
const autoMode = (mode: number, block: number) => ({
  command: 0x2e,
  parameters: [mode, mode + 0x0a, block, 1, 0, 0, 0, ...confirmationSuffix.setAutoMode],
});

let simulator: BrowserSimulator;

/** Runs a call while the fake clock moves on, and settles it. */
async function settle<T>(promise: Promise<unknown>, milliseconds = 200): Promise<T> {
  const outcome = promise.then(
    (value) => ({ value }),
    (failure: unknown) => ({ failure }),
  );
  await vi.advanceTimersByTimeAsync(milliseconds);
  const result = await outcome;
  if ('failure' in result) throw result.failure;
  return result.value as T;
}

const snapshot = () => simulator.call('get_snapshot') as Promise<Snapshot>;
const execute = (request: object) => simulator.call('execute_command', { request }) as Promise<CommandResult>;
const connect = (config: object = connectConfig) =>
  settle<ConnectionInfo>(simulator.call('connect_device', { config }));
const autoReports = (state: Snapshot) => state.logs.filter((entry) => entry.message === '自动上报');
const commandLogs = (state: Snapshot) => state.logs.filter((entry) => entry.message !== '自动上报');

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-03-01T08:00:00Z'));
  simulator = new BrowserSimulator();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('connecting', () => {
  it.each<[string, object, string]>([
    ['a serial port', { simulation: false }, '浏览器仅支持模拟设备。请使用桌面应用连接真实串口。'],
    ['product 2', { simulationProductMode: 2 }, '模拟产品必须为翎鹬或墨角蝉'],
    ['profile FULL', { profile: 'FULL' }, '固件配置必须为 current 或 full'],
    ['address 256', { address: 256 }, '地址必须为 0–255 的整数'],
    ['9600 bit/s', { baudRate: 9600 }, '上位机固定使用 115200 bit/s'],
    ['a 99 ms time-out', { timeoutMs: 99 }, '应答超时必须在 100 至 15000 ms 之间'],
  ])('refuses %s', async (_, change, message) => {
    await expect(simulator.call('connect_device', { config: { ...connectConfig, ...change } })).rejects.toThrow(
      new Error(message),
    );
    expect((await snapshot()).logs).toEqual([]);
  });

  it('connects, reads the settings and serves them', async () => {
    const connection = await connect({ ...connectConfig, address: 5, profile: 'full' });
    expect(connection).toEqual({
      connected: true,
      simulation: true,
      port: 'SIMULATOR',
      baudRate: 115200,
      address: 5,
      profile: 'full',
    });
    vi.setSystemTime(new Date('2026-03-01T09:00:00Z'));
    await simulator.call('set_simulation_card', { present: false });
    const state = await snapshot();
    expect(state.logs.map(({ id, direction, command, hex, message, level }) => ({ id, direction, command, hex, message, level }))).toEqual([
      { id: 1, direction: 'system', command: null, hex: '', message: '模拟设备已连接', level: 'success' },
      { id: 2, direction: 'tx', command: 0x31, hex: '7F 03 05 31 37', message: '读取全部配置', level: 'info' },
      { id: 3, direction: 'rx', command: 0xb1, hex: '[密钥配置或控制块内容已隐藏]', message: '操作成功', level: 'success' },
      { id: 4, direction: 'system', command: null, hex: '', message: '模拟卡片已移开', level: 'info' },
    ]);
    expect(state.stats).toEqual({ tx: 1, rx: 1, errors: 0 });
    expect(state.configuration).toMatchObject({ moduleId: 5, autoMode: 0, autoBlock: 4, productMode: 0, motorDirection: 0 });
    expect(state.autoMode).toBe(0);
    expect(state.autoBlock).toBe(4);
  });

  it('starts the second product in voice mode, which makes no reports', async () => {
    await connect({ ...connectConfig, simulationProductMode: 1 });
    const state = await snapshot();
    expect(state.configuration).toMatchObject({ productMode: 1, autoMode: 3 });
    expect(autoReports(state)).toEqual([]);
  });

  it('answers the port list, the log-export commands and unknown names like the browser has no core', async () => {
    await expect(simulator.call('list_ports')).resolves.toEqual([]);
    // Names outside the device commands, as a caller from outside the types may send them.
    for (const name of ['save_log_export', 'log_export_directory', 'Get_snapshot']) {
      await expect(simulator.call(name as DeviceCommand)).rejects.toThrow(new Error('未知操作'));
    }
    await expect(simulator.call('set_simulation_card', { present: true })).rejects.toThrow(new Error('此操作需要连接模拟设备'));
    await expect(simulator.call('simulate_next_card')).rejects.toThrow(new Error('此操作需要连接模拟设备'));
    await expect(execute(readCardId)).rejects.toThrow(new Error('设备未连接'));
  });
});

describe('the command queue', () => {
  it('refuses the tenth command while nine are pending', async () => {
    await connect();
    const pending = Array.from({ length: 9 }, () => execute(readCardId));
    await expect(execute(readCardId)).rejects.toThrow(new Error('命令队列已满，请等待当前操作完成'));
    const results = await settle<CommandResult[]>(Promise.all(pending), 9 * 100);
    expect(results.every((result) => result.status === 0)).toBe(true);
    await expect(settle(execute(readCardId))).resolves.toMatchObject({ status: 0 });
  });

  it('runs commands one after another and keeps going after a failure', async () => {
    await connect();
    const refused = execute({ command: 0x33, parameters: [200] });
    await expect(refused).rejects.toThrow(new Error('初始占空比须为 0–100% 的整数'));
    const first = execute(readCardId);
    const second = execute({ command: 0x30, parameters: [3] });
    await vi.advanceTimersByTimeAsync(95);
    // The settings read of the connect, then the first command done and the second one sent.
    expect((await snapshot()).logs.filter((entry) => entry.direction === 'tx').map((entry) => entry.command)).toEqual([
      0x31, 0x10, 0x30,
    ]);
    await expect(settle(Promise.all([first, second]))).resolves.toMatchObject([{ command: 0x10 }, { data: [0, 3] }]);
  });

  it('fails the queued and the sent commands when the connection is closed', async () => {
    await connect();
    const sent = execute(readCardId);
    const queued = [execute(readCardId), execute(readCardId)];
    await vi.advanceTimersByTimeAsync(10);
    await simulator.call('disconnect_device');
    const outcomes = await settle<PromiseSettledResult<CommandResult>[]>(Promise.allSettled([sent, ...queued]), 300);
    expect(outcomes.map((outcome) => (outcome.status === 'rejected' ? (outcome.reason as Error).message : 'ok'))).toEqual([
      '连接已关闭，已发送操作的结果未确认',
      '设备未连接或连接已变更，待处理命令已取消',
      '设备未连接或连接已变更，待处理命令已取消',
    ]);
    const state = await snapshot();
    expect(state.connection.connected).toBe(false);
    expect(state.logs.at(-1)).toMatchObject({ direction: 'system', message: '连接已关闭', level: 'info' });
    expect(state.logs.filter((entry) => entry.direction === 'tx')).toHaveLength(2);
    expect(state.stats.rx).toBe(1);
  });
});

describe('waiting for a card', () => {
  beforeEach(async () => {
    await connect();
    await simulator.call('set_simulation_card', { present: false });
  });

  it('completes a read once the card is placed', async () => {
    const read = execute(readCardId);
    await vi.advanceTimersByTimeAsync(90 + 300);
    await simulator.call('set_simulation_card', { present: true });
    const result = await settle<CommandResult>(read, 40);
    expect(result.card).toMatchObject({ uidHex: 'ABAF45E0', uidRawHex: 'E0 45 AF AB', uidDecimal: '2880390624', cardType: 'S50' });
    expect((await snapshot()).connection.connected).toBe(true);
  });

  it('closes the connection after the time-out', async () => {
    const read = execute(readCardId);
    const outcome = read.catch((failure: Error) => failure.message);
    await vi.advanceTimersByTimeAsync(90 + 480);
    expect((await snapshot()).connection.connected).toBe(true);
    await vi.advanceTimersByTimeAsync(40);
    expect(await outcome).toBe('等待读卡超时，设备可能仍在等卡或认证；已关闭本次连接以隔离迟到应答，请重新连接');
    const state = await snapshot();
    expect(state.connection.connected).toBe(false);
    expect(state.stats.errors).toBe(0);
  });

  it('answers a write without a card at once with status FF', async () => {
    const write = execute({ command: 0x12, parameters: [4, ...new Array<number>(16).fill(7)] });
    const result = await settle<CommandResult>(write, 100);
    expect(result).toEqual({ command: 0x12, status: 0xff, data: [0xff, 0, 0, 0, 0, 0, 0], message: '无卡，请将卡片放入感应区', card: null });
    expect((await snapshot()).logs.at(-1)).toMatchObject({
      direction: 'rx',
      command: 0x92,
      hex: buildFrame(0, 0x92, [0xff, 0, 0, 0, 0, 0, 0]).hex,
      level: 'warning',
    });
  });
});

describe('the simulated cards', () => {
  beforeEach(async () => {
    await connect();
  });

  it('keeps written blocks per card until the next connect', async () => {
    const bytes = Array.from({ length: 16 }, (_, index) => index + 0x30);
    await settle(execute({ command: 0x12, parameters: [4, ...bytes] }));
    expect((await settle<CommandResult>(execute({ command: 0x11, parameters: [4] }))).card?.data).toEqual(bytes);
    await simulator.call('simulate_next_card');
    expect((await settle<CommandResult>(execute({ command: 0x11, parameters: [4] }))).card?.data).toEqual(new Array(16).fill(0));
    await simulator.call('simulate_next_card');
    await connect();
    expect((await settle<CommandResult>(execute({ command: 0x11, parameters: [4] }))).card?.data).toEqual(new Array(16).fill(0));
  });

  it('answers block 0 with the current UID and its check byte', async () => {
    await simulator.call('simulate_next_card');
    const result = await settle<CommandResult>(execute({ command: 0x11, parameters: [0] }));
    const text = Array.from('bcdefghi', (character) => character.charCodeAt(0));
    expect(result.data).toEqual([0, 0x04, 0x00, 0xaa, 0xbb, 0xcc, 0xdd, 0xaa, 0xbb, 0xcc, 0xdd, 0x00, 0x08, 0x04, 0x00, ...text]);
    expect(result.card).toMatchObject({ uidRawHex: 'AA BB CC DD', block: 0 });
  });

  it('hides the frames of trailers and keys in the log', async () => {
    await settle(execute({ command: 0x11, parameters: [7] }));
    await settle(execute({ command: 0x12, parameters: [7, ...new Array<number>(16).fill(0)], confirmedWrite: true }));
    await settle(execute({ command: 0x2b, parameters: [...new Array<number>(12).fill(1), ...confirmationSuffix.loadKeys] }));
    const hexes = commandLogs(await snapshot()).slice(-6).map((entry) => entry.hex);
    expect(hexes).toEqual([
      '7F 04 00 11 07 12',
      '[密钥配置或控制块内容已隐藏]',
      '[敏感数据已隐藏]',
      buildFrame(0, 0x92, [0, 0x04, 0x00, 0xe0, 0x45, 0xaf, 0xab]).hex,
      '[敏感数据已隐藏]',
      '7F 04 00 AB 00 AF',
    ]);
  });

  it('answers a set-address command from the new address and serves it', async () => {
    await settle(execute({ command: 0x2d, parameters: [9, ...confirmationSuffix.setAddress] }));
    const state = await snapshot();
    expect(commandLogs(state).at(-1)?.hex).toBe(buildFrame(9, 0xad, [0]).hex);
    expect(state.connection.address).toBe(9);
    expect(state.configuration?.moduleId).toBe(9);
  });

  it('refuses a block read that differs from the automatic block', async () => {
    await settle(execute(autoMode(2, 8)));
    await expect(execute({ command: 0x11, parameters: [4] })).rejects.toThrow(
      new Error('自动读块与本次目标不同，请先关闭自动读取再读取此块；命令未发送'),
    );
    await expect(settle(execute({ command: 0x11, parameters: [8] }))).resolves.toMatchObject({ status: 0 });
  });
});

describe('automatic reports', () => {
  it('reports a card once, then again for a new card, after a read and after the repeat delay', async () => {
    await connect();
    expect(autoReports(await snapshot())).toHaveLength(1);
    expect(autoReports(await snapshot())).toHaveLength(1);

    await simulator.call('simulate_next_card');
    const afterSwitch = await snapshot();
    expect(autoReports(afterSwitch)).toHaveLength(2);
    expect(afterSwitch.lastCard?.uidRawHex).toBe('AA BB CC DD');
    expect(afterSwitch.logs.at(-1)).toMatchObject({ command: 0x90, hex: buildFrame(0, 0x90, [0, 4, 0, 0xaa, 0xbb, 0xcc, 0xdd]).hex });

    await settle(execute(readCardId));
    expect(autoReports(await snapshot())).toHaveLength(3);

    await settle(execute(repeatDelay(1000)));
    expect(autoReports(await snapshot())).toHaveLength(4);
    await vi.advanceTimersByTimeAsync(900);
    expect(autoReports(await snapshot())).toHaveLength(4);
    await vi.advanceTimersByTimeAsync(100);
    expect(autoReports(await snapshot())).toHaveLength(5);
  });

  it('reports nothing while no card is present or a command runs', async () => {
    await connect();
    await simulator.call('set_simulation_card', { present: false });
    await settle(execute(repeatDelay(0)));
    expect(autoReports(await snapshot())).toHaveLength(0);
    await simulator.call('set_simulation_card', { present: true });
    const running = execute({ command: 0x30, parameters: [2] });
    await vi.advanceTimersByTimeAsync(10);
    expect(autoReports(await snapshot())).toHaveLength(0);
    await settle(running);
    expect(autoReports(await snapshot())).toHaveLength(1);
  });

  it('reports the automatic block in mode 2, hiding trailers', async () => {
    await connect();
    await settle(execute(autoMode(2, 1)));
    const report = (await snapshot()).logs.at(-1);
    expect(report).toMatchObject({ command: 0x91, message: '自动上报' });
    expect(report?.hex.split(' ')).toHaveLength(5 + 23);
    await settle(execute(autoMode(2, 3)));
    expect((await snapshot()).logs.at(-1)).toMatchObject({ command: 0x91, hex: '[自动块上报可能含密钥，帧已隐藏]' });
  });
});

describe('preview_command', () => {
  it.each<[string, object, string]>([
    ['a key load', { command: 0x2b, parameters: [...new Array<number>(12).fill(0x7f), ...confirmationSuffix.loadKeys] }, '[密钥已隐藏]'],
    ['a trailer write', { command: 0x12, parameters: [3, ...new Array<number>(16).fill(0x7f)], confirmedWrite: true }, '[密钥已隐藏]'],
  ])('hides %s but keeps the real length', async (_, request, hex) => {
    const preview = (await simulator.call('preview_command', { request })) as FramePreview;
    const { command, parameters } = request as { command: number; parameters: number[] };
    expect(preview).toEqual({ hex, length: buildFrame(0, command, parameters).length });
    expect(preview.length).toBeGreaterThan(5 + parameters.length);
  });

  it('shows other frames for the served address and refuses invalid requests', async () => {
    await expect(simulator.call('preview_command', { request: readCardId })).resolves.toEqual({ hex: '7F 03 00 10 13', length: 5 });
    await expect(simulator.call('preview_command', { request: { command: 0x12, parameters: [3, ...new Array(16).fill(0)] } })).rejects.toThrow(
      new Error('扇区控制块需要二次确认'),
    );
    await connect({ ...connectConfig, address: 2 });
    await expect(simulator.call('preview_command', { request: { command: 0x11, parameters: [4] } })).resolves.toEqual({
      hex: '7F 04 02 11 04 13',
      length: 6,
    });
  });
});
