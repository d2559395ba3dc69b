/** The memory page's operations on the shell-held working state; no React, no bridge of its own. */
import type { CommandRequest, CommandResult, FramePreview, Snapshot } from '../bridge/records';
import { errorMessage } from '../shared/errors';
import { toHex } from '../shared/hex';
import { isSectorTrailer, sectorOf } from '../readerModule/cardLayout';
import { AutoMode } from '../readerModule/modes';
import { readBlockRequest } from '../readerModule/requests';
import { Operation } from '../appState/operations';
import type { RunOperation } from '../appState/operationRunner';
import type { AskConfirmation } from '../appState/useConfirmation';
import {
  checkDumpFileSize,
  dumpFileText,
  memoryDumpFileName,
  memoryDumpMediaType,
  memoryDumpText,
  readDumpBlock,
} from './memoryDump';
import {
  afterWrite,
  applyDraft,
  batchBlocks,
  buildWriteRequest,
  fillZero,
  loadImported,
  loadReadBlock,
  padCells,
  selectBlock,
  setComposerDirty,
  storeReading,
  typeCell,
  type EditorMode,
  type MemoryMode,
  type MemoryState,
} from './memoryState';
import { pageNumberRange, requireInRange } from '../readerModule/settingRanges';

/** What the operations need from the shell. */
export interface MemoryShellAccess {
  runOperation: RunOperation;
  executeCommand: (request: CommandRequest) => Promise<CommandResult>;
  setAutoMode: (mode: number) => Promise<CommandResult>;
  stopAutoBlockReading: () => Promise<void>;
  /** One device command without a toast; its result becomes the shell's last result. */
  executeQuietly: (request: CommandRequest) => Promise<CommandResult>;
  preview: (request: CommandRequest) => Promise<FramePreview>;
  showToast: (message: string, error?: boolean) => void;
  askConfirmation: AskConfirmation;
  downloadFile: (fileName: string, text: string, mediaType: string) => void;
}

export interface MemoryStore {
  get(): MemoryState;
  update(change: (state: MemoryState) => MemoryState): void;
  snapshot(): Snapshot;
  /** Stop request of the running batch read, read before every block. */
  batchStop: { current: boolean };
  shell(): MemoryShellAccess;
}

const discardDraftTitle = '放弃未应用的编码内容？';
const unappliedDraftText = '编码草稿尚未载入写入区。';
const replaceEditsTitle = '替换当前编辑内容？';

function writeConfirmationTexts(request: CommandRequest) {
  const [block = 0, ...bytes] = request.parameters;
  if (isSectorTrailer(block)) {
    return {
      description: '这是扇区控制块，包含密钥和访问条件。错误的访问位可能使整个扇区永久不可访问。',
      details: `扇区 ${sectorOf(block)} · 控制块 ${block}`,
    };
  }
  return { description: '将覆盖此块的 16 字节内容。请保持目标卡片在读卡器感应区内。', details: toHex(bytes) };
}

const isEditing = (state: MemoryState) => state.editorDirty || state.composerDirty;

export function createMemoryOperations(store: MemoryStore) {
  const { get, update, batchStop } = store;
  const shell = () => store.shell();

  const readBatch = async (wholeCard: boolean) => {
    const { setAutoMode, executeQuietly, showToast } = shell();
    if (store.snapshot().autoMode !== AutoMode.off) {
      const result = await setAutoMode(AutoMode.off);
      if (result.status !== 0) throw new Error('关闭自动读取失败，批量读取已取消');
    }
    const blocks = batchBlocks(wholeCard, get().selectedBlock);
    let uid: string | null = null;
    let count = 0;
    for (const block of blocks) {
      if (batchStop.current) break;
      update((state) => ({ ...state, batchProgress: { current: count, total: blocks.length } }));
      const result = await executeQuietly(readBlockRequest(block));
      const card = result.card;
      if (result.status !== 0 || card === null || card.data === null) throw new Error(`块 ${block}：${result.message}`);
      update((state) => ({ ...state, lastSeenCardTime: card.timestamp }));
      if (uid !== null && uid !== card.uidHex) throw new Error('检测到卡片变更，批量读取已停止');
      uid = card.uidHex;
      const reading = { block, data: card.data, uid, timestamp: card.timestamp };
      update((state) => storeReading(state, reading));
      count += 1;
    }
    showToast(`${batchStop.current ? '已停止' : '读取完成'}，已读取 ${count} 个块`);
  };

  return {
    selectBlock(block: number) {
      const state = get();
      const choose = () => update((current) => selectBlock(current, block));
      if (!isEditing(state)) return choose();
      shell().askConfirmation({
        title: '放弃未写入的数据？', description: `块 ${state.selectedBlock} 的编辑内容尚未写入卡片。`, onConfirm: choose,
      });
    },

    readBlock() {
      const { runOperation, stopAutoBlockReading, executeCommand, askConfirmation } = shell();
      const read = () =>
        void runOperation(Operation.readBlock, async () => {
          await stopAutoBlockReading();
          const result = await executeCommand(readBlockRequest(get().selectedBlock));
          const card = result.card;
          if (result.status === 0 && card !== null && card.data !== null) {
            update((state) => loadReadBlock(state, { ...card, data: card.data! }));
          }
        });
      if (!isEditing(get())) return read();
      askConfirmation({ title: replaceEditsTitle, description: '读取结果将替换当前未写入的编辑内容。', onConfirm: read });
    },

    writeBlock() {
      const { runOperation, executeCommand, askConfirmation, showToast } = shell();
      let request: CommandRequest;
      try {
        request = buildWriteRequest(get());
      } catch (failure) {
        showToast(errorMessage(failure), true);
        return;
      }
      const block = request.parameters[0]!;
      const { description, details } = writeConfirmationTexts(request);
      const write = () =>
        void runOperation(Operation.writeBlock, async () => {
          const result = await executeCommand(request);
          if (result.status === 0) update((state) => afterWrite(state, block));
        });
      askConfirmation({ title: `写入块 ${block}`, description, onConfirm: write, details, danger: true });
    },

    previewWrite() {
      const { runOperation, preview } = shell();
      void runOperation(Operation.previewWrite, async () => {
        const frame = await preview(buildWriteRequest(get()));
        update((state) => ({ ...state, previewHex: frame.hex }));
      });
    },

    fillZero() {
      const clear = () => update(fillZero);
      if (!get().composerDirty) return clear();
      shell().askConfirmation({ title: discardDraftTitle, description: '写入区将填充为 16 字节零值。', onConfirm: clear });
    },

    typeCell: (index: number, typed: string) => update((state) => typeCell(state, index, typed)),
    padCells: () => update(padCells),

    applyDraft(bytes: readonly number[]) {
      update((state) => applyDraft(state, bytes));
      shell().showToast('编码内容已载入，尚未写入卡片');
    },

    setComposerDirty: (dirty: boolean) => update((state) => setComposerDirty(state, dirty)),
    /** Leaves the page: the unapplied draft is dropped, after the user agrees to drop it. */
    leavePage(move: () => void) {
      const leave = () => {
        update((state) => setComposerDirty(state, false));
        move();
      };
      if (!get().composerDirty) return leave();
      shell().askConfirmation({ title: discardDraftTitle, description: unappliedDraftText, onConfirm: leave });
    },

    setEditorMode: (editorMode: EditorMode) => update((state) => ({ ...state, editorMode })),
    setPageStart: (pageStart: number) => update((state) => ({ ...state, pageStart })),

    setMemoryMode(memoryMode: MemoryMode) {
      const change = () => update((state) => ({ ...setComposerDirty(state, false), memoryMode }));
      if (memoryMode !== 'pages' || !get().composerDirty) return update((state) => ({ ...state, memoryMode }));
      shell().askConfirmation({ title: discardDraftTitle, description: unappliedDraftText, onConfirm: change });
    },

    batchRead(wholeCard: boolean) {
      batchStop.current = false;
      void shell().runOperation(Operation.batchRead, async () => {
        try {
          await readBatch(wholeCard);
        } finally {
          update((state) => ({ ...state, batchProgress: null }));
        }
      });
    },

    stopBatch() {
      batchStop.current = true;
    },

    readPages() {
      const { runOperation, stopAutoBlockReading, executeQuietly, showToast } = shell();
      void runOperation(Operation.readPages, async () => {
        const page = requireInRange(get().pageStart, pageNumberRange, '页号');
        await stopAutoBlockReading();
        const result = await executeQuietly(readBlockRequest(page));
        const card = result.card;
        if (result.status !== 0 || card === null || card.data === null) throw new Error(result.message);
        update((state) => ({ ...state, pageReading: { page, data: card.data!, uid: card.uidHex } }));
        showToast('连续页读取成功');
      });
    },

    exportMemoryDump() {
      const text = memoryDumpText(get().readCache);
      shell().downloadFile(memoryDumpFileName(Date.now()), text, memoryDumpMediaType);
    },

    async importMemoryDump(file: File) {
      const { showToast, askConfirmation } = shell();
      const block = get().selectedBlock;
      let bytes: number[];
      try {
        checkDumpFileSize(file.size);
        bytes = readDumpBlock(dumpFileText(new Uint8Array(await file.arrayBuffer())), block);
      } catch (failure) {
        showToast(errorMessage(failure), true);
        return;
      }
      const load = () => {
        update((state) => loadImported(state, bytes));
        showToast(`块 ${block} 已载入编辑器，尚未写入卡片`);
      };
      if (!isEditing(get())) return load();
      askConfirmation({ title: replaceEditsTitle, description: '导入的块内容将覆盖当前草稿。', onConfirm: load });
    },
  };
}

export type MemoryOperations = ReturnType<typeof createMemoryOperations>;
