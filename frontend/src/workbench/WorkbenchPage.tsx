import { Command } from '../shared/deviceConstants';
import type { ShellServices } from '../shell/shellServices';
import { BlockDecoder } from './BlockDecoder';
import { ReaderPanel, readCardLabel } from './ReaderPanel';
import { TrafficStream } from './TrafficStream';
import { WorkbenchControls } from './WorkbenchControls';
import { WorkbenchStatus } from './WorkbenchStatus';

/** The start page: the card, the module's quick settings, the live traffic and the newest block. */
export function WorkbenchPage({ shell }: { shell: ShellServices }) {
  const { snapshot, busyLabel, runOperation, drafts } = shell;
  const { connected, simulation } = snapshot.connection;
  return (
    <div className="workbench">
      <ReaderPanel card={snapshot.lastCard} connected={connected} simulation={simulation}
        cardPresent={snapshot.simulationCardPresent} busyLabel={busyLabel} onCopy={shell.copyToClipboard}
        onRead={() => void runOperation(readCardLabel, () => shell.executeCommand({ command: Command.readCardId, parameters: [] }))}
        onPresenceChange={(present) => void runOperation('模拟卡片', () => shell.setSimulationCard(present))}
        onNextCard={() => void runOperation('更换模拟卡', () => shell.nextSimulationCard())} />
      <WorkbenchControls configuration={snapshot.configuration} connected={connected} busyLabel={busyLabel}
        drafts={drafts} setDrafts={shell.setDrafts} changeGain={shell.changeGain}
        onApplyMode={() => void runOperation('设置自动方式', () => shell.setAutoMode(drafts.modeDraft, drafts.blockDraft))}
        applyGain={shell.applyGain} applyResetTime={shell.applyResetTime} />
      <div className="workbench-analysis">
        <TrafficStream logs={snapshot.logs} stats={snapshot.stats} connected={connected}
          onOpenLogs={() => shell.navigate('logs')} onCopy={shell.copyToClipboard} />
        <BlockDecoder latestBlock={shell.latestBlock} />
      </div>
      <WorkbenchStatus busyLabel={busyLabel} lastResult={shell.lastResult} connected={connected} />
    </div>
  );
}
