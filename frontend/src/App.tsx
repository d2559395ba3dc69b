import { Suspense, useEffect, useMemo } from 'react';
import { GainEasterEgg } from './appearance/GainEasterEgg';
import { playReportBeep } from './appearance/sound';
import { provideAppearance, useAppearance } from './appearance/useAppearance';
import { logExportApi } from './bridge/desktop';
import { onDownloadNotice } from './bridge/downloads';
import { deviceApi } from './bridge/deviceApi';
import { inDesktopShell } from './bridge/environment';
import { currentWindow } from './bridge/windowApi';
import { ConfirmDialog } from './components/ConfirmDialog';
import { provideConnection, useConnection } from './connection/useConnection';
import { ShellFrame } from './frame/ShellFrame';
import { LogExportDialog } from './logs/LogExportDialog';
import { provideLogsView, useLogsView } from './logs/useLogsView';
import { provideMemoryWorkspace, useMemoryStore, useMemoryWorkspace } from './memory/useMemoryWorkspace';
import { pageTable, preloadPages } from './pageTable';
import { provideKeyInputs, useKeyInputs } from './settings/useKeyInputs';
import { provideSettingDrafts, useSettingDrafts } from './settingDrafts/useSettingDrafts';
import { downloadFile } from './shared/download';
import { errorMessage } from './shared/errors';
import { pageOnFace } from './appState/pages';
import { provideDeviceView, provideShellActions, type DeviceView, type ShellActions } from './appState/shellSlices';
import { ProvideSlices } from './appState/slice';
import { Toast } from './appState/Toast';
import { useClipboard } from './appState/useClipboard';
import { useConfirmation } from './appState/useConfirmation';
import { useDeviceCommands } from './appState/useDeviceCommands';
import { useDeviceSnapshot } from './appState/useDeviceSnapshot';
import { useLatestBlock } from './appState/useLatestBlock';
import { useNavigation } from './appState/useNavigation';
import { useOperationRunner } from './appState/useOperationRunner';
import { useProductFace } from './appState/useProductFace';
import { useDownloadNotices } from './appState/useDownloadNotices';
import { useToast } from './appState/useToast';
import { useUnhandledRejections } from './appState/useUnhandledRejections';
import { provideWorkbenchView, useWorkbenchView } from './workbench/useWorkbenchView';

const logFiles = { core: logExportApi, download: downloadFile };

/** Drawn with the first page, once its chunk is in: loads the other pages' chunks. */
function PreloadPages() {
  useEffect(preloadPages, []);
  return null;
}

/** The root: holds the state that outlives a page, hands each page its slices and draws the frame. */
export function App() {
  const { toast, showToast, clearToast } = useToast();
  useDownloadNotices(onDownloadNotice, showToast);
  useUnhandledRejections(showToast);
  const { confirmation, askConfirmation } = useConfirmation();
  const showFailure = (reason: unknown) => showToast(errorMessage(reason), true);

  const latestBlock = useLatestBlock();
  const device = useDeviceSnapshot({
    fetchSnapshot: deviceApi.snapshot, onShown: latestBlock.followSnapshot, onFailure: showFailure, beep: playReportBeep,
  });
  const { snapshot, refreshSnapshot } = device;
  const { busyLabel, runOperation } = useOperationRunner({ clearToast, showFailure, refreshSnapshot });

  const memoryStore = useMemoryStore(snapshot, latestBlock.latestBlock);
  const commands = useDeviceCommands({
    execute: deviceApi.execute, shown: device.shown, showToast, onResult: latestBlock.followResult,
  });
  const { executeCommand, setAutoMode, stopAutoBlockReading } = commands;
  const memory = useMemoryWorkspace(memoryStore, {
    runOperation, executeCommand, setAutoMode, stopAutoBlockReading, executeQuietly: commands.executeQuietly,
    preview: deviceApi.preview, showToast, askConfirmation, downloadFile,
  });
  const keys = useKeyInputs();
  const logs = useLogsView({ runOperation, clearLogs: deviceApi.clearLogs, files: logFiles });
  const appearance = useAppearance(showToast, currentWindow);
  const connection = useConnection(snapshot, inDesktopShell, {
    runOperation, showToast, connect: deviceApi.connect, disconnect: deviceApi.disconnect, listPorts: deviceApi.listPorts,
    onConnected: () => {
      commands.clearLastResult();
      memoryStore.resetAfterConnect();
      keys.clearKeyInputs();
    },
  });
  const settings = useSettingDrafts(snapshot, {
    runOperation, executeCommand, raiseEasterEgg: appearance.raiseEasterEgg,
    takeStoredAddress: connection.takeStoredAddress,
  });
  const navigation = useNavigation(memory.leavePage);
  const { productFace, banner } = useProductFace(snapshot, navigation.setPage);
  const copyToClipboard = useClipboard(showToast);
  const workbench = useWorkbenchView(commands.lastResult, latestBlock.latestBlock, deviceApi);

  const { navigate } = navigation;
  const actions = useMemo<ShellActions>(() => ({
    runOperation, executeCommand, setAutoMode, stopAutoBlockReading, showToast, askConfirmation, copyToClipboard,
    navigate, refreshSnapshot,
  }), [runOperation, executeCommand, setAutoMode, stopAutoBlockReading, showToast, askConfirmation, copyToClipboard,
    navigate, refreshSnapshot]);
  const deviceView = useMemo<DeviceView>(() => ({ snapshot, busyLabel, productFace }), [snapshot, busyLabel, productFace]);

  const shownPage = pageOnFace(navigation.page, productFace === 'tidewhelk');
  const Page = pageTable[shownPage];
  return (
    <ProvideSlices slices={[
      provideShellActions(actions), provideDeviceView(deviceView), provideConnection(connection.view),
      provideAppearance(appearance), provideSettingDrafts(settings), provideWorkbenchView(workbench),
      provideMemoryWorkspace(memory), provideKeyInputs(keys), provideLogsView(logs),
    ]}>
      <ShellFrame page={shownPage} banner={banner} drawerOpen={navigation.drawerOpen}
        setDrawerOpen={navigation.setDrawerOpen} mainRef={navigation.mainRef} appearance={appearance}
        windowOperations={currentWindow} overlays={<>
          <Toast toast={toast} onClose={clearToast} />
          <ConfirmDialog confirmation={confirmation} />
          {logs.logExport && <LogExportDialog value={logs.logExport} files={logs.files} onClose={logs.closeLogExport} />}
          {appearance.eggCounter > 0 && <GainEasterEgg key={appearance.eggCounter} />}
        </>}>
        <Suspense fallback={null}>
          <Page />
          <PreloadPages />
        </Suspense>
      </ShellFrame>
    </ProvideSlices>
  );
}
