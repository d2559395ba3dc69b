import { memo, useCallback } from 'react';
import { readCardIdRequest } from '../readerModule/requests';
import { useSettingDraftsSlice } from '../settingDrafts/useSettingDrafts';
import { Operation } from '../appState/operations';
import { useDeviceView, useShellActions } from '../appState/shellSlices';
import { BlockDecoder } from './BlockDecoder';
import { ReaderPanel } from './ReaderPanel';
import { TrafficStream } from './TrafficStream';
import { useWorkbenchSlice } from './useWorkbenchView';
import { WorkbenchControls } from './WorkbenchControls';
import { WorkbenchStatus } from './WorkbenchStatus';

/** The start page: the card, the module's quick settings, the live traffic and the newest block. */
export const WorkbenchPage = memo(function WorkbenchPage() {
  const { snapshot, busyLabel } = useDeviceView();
  const { runOperation, executeCommand, setAutoMode, navigate, copyToClipboard } = useShellActions();
  const settings = useSettingDraftsSlice();
  const { lastResult, latestBlock, setSimulationCard, nextSimulationCard } = useWorkbenchSlice();
  const { connected, simulation } = snapshot.connection;
  const { modeDraft, blockDraft } = settings.drafts;

  const readCard = useCallback(
    () => void runOperation(Operation.readCardId, () => executeCommand(readCardIdRequest())),
    [runOperation, executeCommand],
  );
  const changePresence = useCallback(
    (present: boolean) => void runOperation(Operation.simulateCardPresence, () => setSimulationCard(present)),
    [runOperation, setSimulationCard],
  );
  const nextCard = useCallback(
    () => void runOperation(Operation.nextSimulatedCard, () => nextSimulationCard()),
    [runOperation, nextSimulationCard],
  );
  const applyMode = useCallback(
    () => void runOperation(Operation.setAutoMode, () => setAutoMode(modeDraft, blockDraft)),
    [runOperation, setAutoMode, modeDraft, blockDraft],
  );
  const openLogs = useCallback(() => navigate('logs'), [navigate]);

  return (
    <div className="workbench">
      <ReaderPanel card={snapshot.lastCard} connected={connected} simulation={simulation}
        cardPresent={snapshot.simulationCardPresent} busyLabel={busyLabel} onCopy={copyToClipboard}
        onRead={readCard} onPresenceChange={changePresence} onNextCard={nextCard} />
      <WorkbenchControls configuration={snapshot.configuration} connected={connected} busyLabel={busyLabel}
        settings={settings} onApplyMode={applyMode} />
      <div className="workbench-analysis">
        <TrafficStream logs={snapshot.logs} stats={snapshot.stats} connected={connected}
          onOpenLogs={openLogs} onCopy={copyToClipboard} />
        <BlockDecoder latestBlock={latestBlock} />
      </div>
      <WorkbenchStatus busyLabel={busyLabel} lastResult={lastResult} connected={connected} />
    </div>
  );
});
