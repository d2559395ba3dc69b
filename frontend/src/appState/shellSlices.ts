/** The slices every page reads: the shared operations and the device as the shell last saw it. */
import type { CommandRequest, CommandResult, Snapshot } from '../bridge/records';
import type { ProductFace } from '../readerModule/productFace';
import type { BusyLabel } from './operations';
import type { RunOperation } from './operationRunner';
import type { PageId } from './pages';
import { createSlice } from './slice';
import type { AskConfirmation } from './useConfirmation';
import type { ShowToast } from './useToast';

/** Operations every page may use; their identities last as long as the shell. */
export interface ShellActions {
  runOperation: RunOperation;
  executeCommand: (request: CommandRequest) => Promise<CommandResult>;
  setAutoMode: (mode: number, block?: number) => Promise<CommandResult>;
  stopAutoBlockReading: () => Promise<void>;
  showToast: ShowToast;
  askConfirmation: AskConfirmation;
  copyToClipboard: (text: string) => void;
  navigate: (page: PageId) => void;
  refreshSnapshot: () => Promise<void>;
}

/** The latest snapshot, the running operation and the product face it gives. */
export interface DeviceView {
  snapshot: Snapshot;
  busyLabel: BusyLabel;
  productFace: ProductFace;
}

export const [useShellActions, provideShellActions] = createSlice<ShellActions>('shell actions');
export const [useDeviceView, provideDeviceView] = createSlice<DeviceView>('device view');
