import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CommandRequest, CommandResult, FramePreview, Snapshot } from '../bridge/records';
import { commandName } from '../readerModule/commands';
import { errorMessage } from '../shared/errors';
import { toHex } from '../shared/hex';
import { autoModeRequest } from '../readerModule/requests';
import { createOperationRunner } from '../appState/operationRunner';
import { BrowserSimulator } from '../simulator/browserSimulator';
import { createMemoryOperations, type MemoryShellAccess } from './memoryOperations';
import { initialMemoryState, takeLatestBlock, type MemoryState } from './memoryState';

interface Question {
  title: string;
  description: string;
  details?: string;
  danger?: boolean;
  confirm: () => void;
}

/** The operations on a shell stand-in whose device is the in-page simulator. */
async function openWorkspace(beforeRead: (block: number, ops: ReturnType<typeof createMemoryOperations>) => void = () => {}) {
  const simulator = new BrowserSimulator();
  let state: MemoryState = initialMemoryState;
  let snapshot = (await simulator.call('get_snapshot')) as Snapshot;
  const toasts: string[] = [];
  const sent: CommandRequest[] = [];
  const questions: Question[] = [];
  const device = async (request: CommandRequest) => {
    sent.push(request);
    return (await simulator.call('execute_command', { request })) as CommandResult;
  };
  const executeCommand = async (request: CommandRequest) => {
    const result = await device(request);
    toasts.push(result.status === 0 ? `${commandName(request.command)}成功` : result.message);
    // The shell files a successful answer's block as its latest block.
    if (result.status === 0) state = takeLatestBlock(state, result.card);
    return result;
  };
  const access: MemoryShellAccess = {
    runOperation: createOperationRunner({
      setBusyLabel: () => {},
      clearToast: () => {},
      showFailure: (failure) => toasts.push(`error: ${errorMessage(failure)}`),
      refreshSnapshot: async () => {
        snapshot = (await simulator.call('get_snapshot')) as Snapshot;
      },
    }),
    executeCommand,
    setAutoMode: (mode) => executeCommand(autoModeRequest(mode, undefined, snapshot.configuration, snapshot.autoBlock)),
    stopAutoBlockReading: async () => {},
    executeQuietly: async (request) => {
      beforeRead(request.parameters[0]!, ops);
      return device(request);
    },
    preview: (request) => simulator.call('preview_command', { request }) as Promise<FramePreview>,
    showToast: (message, error) => toasts.push(error ? `error: ${message}` : message),
    askConfirmation: ({ title, description, onConfirm, details, danger }) => {
      questions.push({ title, description, confirm: onConfirm, details, danger });
    },
    downloadFile: () => {},
  };
  const ops = createMemoryOperations({
    get: () => state,
    update: (change) => {
      state = change(state);
    },
    snapshot: () => snapshot,
    batchStop: { current: false },
    shell: () => access,
  });
  const connecting = simulator.call('connect_device', {
    config: { port: '', baudRate: 115200, address: 0, timeoutMs: 500, simulation: true, simulationProductMode: 0, profile: 'current' },
  });
  await vi.advanceTimersByTimeAsync(200);
  await connecting;
  snapshot = (await simulator.call('get_snapshot')) as Snapshot;
  sent.length = 0;
  return {
    simulator, ops, toasts, sent, questions,
    state: () => state,
    setAutoModeOfSnapshot: (autoMode: number) => { snapshot = { ...snapshot, autoMode }; },
  };
}

const settle = () => vi.advanceTimersByTimeAsync(20_000);
const autoModeCommands = (sent: CommandRequest[]) => sent.filter((request) => request.command === 0x2e);

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('batch reads on the simulated card', () => {
  it('reads the whole card in ascending order and ends with the count', async () => {
    const { ops, toasts, sent, state } = await openWorkspace();
    ops.batchRead(true);
    await settle();
    expect([...state().readCache.keys()].sort((a, b) => a - b)).toEqual(Array.from({ length: 64 }, (_, block) => block));
    expect(sent.filter((request) => request.command === 0x11).map((request) => request.parameters[0])).toEqual(
      Array.from({ length: 64 }, (_, block) => block),
    );
    expect(toasts.at(-1)).toBe('读取完成，已读取 64 个块');
    expect(state().batchProgress).toBeNull();
  });

  it('stops after the block in flight: a stop during block 3 keeps blocks 0 to 3', async () => {
    const { ops, toasts, state } = await openWorkspace((block, workspace) => {
      if (block === 3) workspace.stopBatch();
    });
    ops.batchRead(true);
    await settle();
    expect([...state().readCache.keys()]).toEqual([0, 1, 2, 3]);
    expect(toasts.at(-1)).toBe('已停止，已读取 4 个块');
  });

  it('ends when another card answers and keeps only the readings before it', async () => {
    const { ops, toasts, state, simulator } = await openWorkspace((block) => {
      if (block === 10) void simulator.call('simulate_next_card');
    });
    ops.batchRead(true);
    await settle();
    expect([...state().readCache.keys()]).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    expect(new Set([...state().readCache.values()].map((reading) => reading.uid))).toEqual(new Set(['ABAF45E0']));
    expect(toasts.at(-1)).toBe('error: 检测到卡片变更，批量读取已停止');
    expect(state().lastSeenCardTime).toBeGreaterThan(0);
    expect(state().batchProgress).toBeNull();
  });

  it('shows the selected block as read in an untouched editor and leaves unwritten edits alone', async () => {
    const untouched = await openWorkspace();
    untouched.ops.batchRead(true);
    await settle();
    const blockOne = [...new TextEncoder().encode('RX-20 QUILLMOT'), 0, 0];
    expect(untouched.state()).toMatchObject({ selectedBlock: 1, writeArea: blockOne.map((byte) => toHex([byte])), editorRevision: 1 });

    const edited = await openWorkspace();
    edited.ops.typeCell(0, 'AB');
    edited.ops.batchRead(false);
    await settle();
    expect(edited.state().readCache.get(1)?.data).toEqual(blockOne);
    expect(edited.state()).toMatchObject({ writeArea: ['AB', ...Array(15).fill('00')], editorDirty: true, editorRevision: 0 });
  });

  it('turns automatic reading to mode 1 first, unless it already is', async () => {
    const first = await openWorkspace();
    first.ops.batchRead(false);
    await settle();
    expect(autoModeCommands(first.sent).map((request) => request.parameters[0])).toEqual([1]);
    expect(first.sent[0]!.command).toBe(0x2e);

    const second = await openWorkspace();
    second.setAutoModeOfSnapshot(1);
    second.ops.batchRead(false);
    await settle();
    expect(autoModeCommands(second.sent)).toEqual([]);
    expect(second.toasts.at(-1)).toBe('读取完成，已读取 4 个块');
  });
});

describe('writing a block', () => {
  it('asks in danger style for a trailer, sends confirmedWrite and drops the old reading', async () => {
    const { ops, questions, sent, state } = await openWorkspace();
    ops.selectBlock(7);
    ops.batchRead(false);
    await settle();
    expect(state().readCache.has(7)).toBe(true);
    ops.writeBlock();
    expect(questions).toHaveLength(1);
    expect(questions[0]).toMatchObject({ title: '写入块 7', details: '扇区 1 · 控制块 7', danger: true });
    questions[0]!.confirm();
    await settle();
    expect(sent.at(-1)).toMatchObject({ command: 0x12, confirmedWrite: true });
    expect(state().readCache.has(7)).toBe(false);
    expect(state().editorDirty).toBe(false);
  });

  it('shows the bytes for a data block and refuses a cell of one digit without asking', async () => {
    const { ops, questions, toasts } = await openWorkspace();
    ops.selectBlock(4);
    ops.typeCell(0, 'A');
    ops.writeBlock();
    expect(questions).toEqual([]);
    expect(toasts.at(-1)).toBe('error: 请输入 16 字节的十六进制数据');
    ops.padCells();
    ops.writeBlock();
    expect(questions[0]).toMatchObject({ title: '写入块 4', details: `0A${' 00'.repeat(15)}`, danger: true });
  });
});

describe('importing a block', () => {
  const dumpFile = (text: string) => new File([text], 'dump.json', { type: 'application/json' });
  const dump = (block: number) => JSON.stringify({ format: 'rx20-memory-v1', blocks: [{ block, data: Array(16).fill(0x41) }] });

  it('loads the entry of the selected block, asking first over unwritten edits', async () => {
    const { ops, questions, toasts, state } = await openWorkspace();
    ops.selectBlock(5);
    ops.typeCell(0, '1');
    await ops.importMemoryDump(dumpFile(dump(5)));
    expect(questions[0]).toMatchObject({ title: '替换当前编辑内容？', description: '导入的块内容将覆盖当前草稿。' });
    questions[0]!.confirm();
    expect(state().writeArea).toEqual(Array(16).fill('41'));
    expect(state().editorDirty).toBe(true);
    expect(toasts.at(-1)).toBe('块 5 已载入编辑器，尚未写入卡片');
    ops.selectBlock(6);
    expect(questions[1]).toMatchObject({ title: '放弃未写入的数据？', description: '块 5 的编辑内容尚未写入卡片。' });
  });

  const utf16 = (text: string, littleEndian: boolean) => {
    const units = new DataView(new ArrayBuffer(2 * (text.length + 1)));
    [0xfeff, ...Array.from(text, (char) => char.charCodeAt(0))].forEach((unit, at) => units.setUint16(2 * at, unit, littleEndian));
    return units.buffer;
  };

  it.each([
    ['UTF-8', new TextEncoder().encode(dump(5))],
    ['UTF-8 with a byte-order mark', new TextEncoder().encode(`\ufeff${dump(5)}`)],
    ['UTF-16LE with a byte-order mark', utf16(dump(5), true)],
    ['UTF-16BE with a byte-order mark', utf16(dump(5), false)],
  ])('reads a dump written as %s', async (_, bytes) => {
    const { ops, toasts, state } = await openWorkspace();
    ops.selectBlock(5);
    await ops.importMemoryDump(new File([bytes], 'dump.json', { type: 'application/json' }));
    expect(toasts.at(-1)).toBe('块 5 已载入编辑器，尚未写入卡片');
    expect(state().writeArea).toEqual(Array(16).fill('41'));
  });

  it.each([
    ['a file of 128,001 bytes', dumpFile(' '.repeat(128_001)), '文件超过 128 KB'],
    ['a file without an entry of the block', dumpFile(dump(6)), '文件中没有有效的块 5 数据'],
  ])('refuses %s and changes nothing', async (_, file, message) => {
    const { ops, toasts, state } = await openWorkspace();
    ops.selectBlock(5);
    const before = state();
    await ops.importMemoryDump(file);
    expect(toasts.at(-1)).toBe(`error: ${message}`);
    expect(state()).toBe(before);
  });
});
