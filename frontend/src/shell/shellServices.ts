import type { Dispatch, SetStateAction } from 'react';
import type { CardRecord, CommandRequest, CommandResult, Config, Snapshot } from '../bridge/records';
import type { Preferences } from '../appearance/preferences';
import type { PageId } from './pages';
import type { ProductFace } from './productFace';
import type { RunOperation } from './operationRunner';
import type { SettingDrafts } from '../settings/settingDrafts';
import type { KeyInputs } from '../settings/useKeyInputs';
import type { LogsView } from '../logs/useLogsView';
import type { MemoryWorkspace } from '../memory/useMemoryWorkspace';

/** What the shell hands to every page. */
export interface ShellServices {
  snapshot: Snapshot;
  busyLabel: string;
  productFace: ProductFace;
  connectionForm: Config;
  setConnectionForm: Dispatch<SetStateAction<Config>>;
  runOperation: RunOperation;
  executeCommand: (request: CommandRequest) => Promise<CommandResult>;
  setAutoMode: (mode: number, block?: number) => Promise<CommandResult>;
  stopAutoBlockReading: () => Promise<void>;
  showToast: (message: string, error?: boolean) => void;
  askConfirmation: (
    title: string,
    description: string,
    onConfirm: () => void,
    details?: string,
    danger?: boolean,
  ) => void;
  copyToClipboard: (text: string) => void;
  navigate: (page: PageId) => void;
  refreshSnapshot: () => Promise<void>;
  setSimulationCard: (present: boolean) => Promise<unknown>;
  nextSimulationCard: () => Promise<unknown>;
  drafts: SettingDrafts;
  setDrafts: Dispatch<SetStateAction<SettingDrafts>>;
  changeGain: (level: number) => void;
  applyGain: () => void;
  applyResetTime: () => void;
  lastResult: CommandResult | null;
  latestBlock: CardRecord | null;
  /** The memory page's working state and its operations. */
  memory: MemoryWorkspace;
  keyInputs: KeyInputs;
  setKeyInputs: Dispatch<SetStateAction<KeyInputs>>;
  preferences: Preferences;
  setPreferences: Dispatch<SetStateAction<Preferences>>;
  logsView: LogsView;
}
