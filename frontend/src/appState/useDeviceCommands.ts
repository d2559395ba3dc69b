import { useCallback, useMemo, useState } from 'react';
import type { CommandRequest, CommandResult, Snapshot } from '../bridge/records';
import { commandName } from '../readerModule/commands';
import { AutoMode } from '../readerModule/modes';
import { autoModeRequest } from '../readerModule/requests';
import { useLatest } from '../shared/useLatest';
import type { ShowToast } from './useToast';

export interface CommandAccess {
  execute: (request: CommandRequest) => Promise<CommandResult>;
  /** The snapshot shown now. */
  shown: { readonly current: Snapshot };
  showToast: ShowToast;
  /** Hears every answer, whatever its status: the latest block is taken from it. */
  onResult: (result: CommandResult) => void;
}

/** The module commands every page sends, and the result of the latest one. */
export function useDeviceCommands(access: CommandAccess) {
  const [lastResult, setLastResult] = useState<CommandResult | null>(null);
  const latest = useLatest(access);

  const executeQuietly = useCallback(async (request: CommandRequest) => {
    const result = await latest.current.execute(request);
    setLastResult(result);
    latest.current.onResult(result);
    return result;
  }, [latest]);

  const executeCommand = useCallback(async (request: CommandRequest) => {
    const result = await executeQuietly(request);
    const { showToast } = latest.current;
    if (result.status !== 0) {
      showToast(result.message, true);
      return result;
    }
    showToast(`${commandName(request.command) ?? ''}成功`);
    return result;
  }, [executeQuietly, latest]);

  const setAutoMode = useCallback((mode: number, block?: number) => {
    const { configuration, autoBlock } = latest.current.shown.current;
    return executeCommand(autoModeRequest(mode, block, configuration, autoBlock));
  }, [executeCommand, latest]);

  const stopAutoBlockReading = useCallback(async () => {
    if (latest.current.shown.current.autoMode !== AutoMode.block) return;
    const result = await setAutoMode(AutoMode.off);
    if (result.status !== 0) throw new Error('关闭自动读取失败，已取消读取');
  }, [setAutoMode, latest]);

  const clearLastResult = useCallback(() => setLastResult(null), []);

  return useMemo(
    () => ({ lastResult, executeCommand, executeQuietly, setAutoMode, stopAutoBlockReading, clearLastResult }),
    [lastResult, executeCommand, executeQuietly, setAutoMode, stopAutoBlockReading, clearLastResult],
  );
}
