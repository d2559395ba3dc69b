import { shellInterface } from './environment';
import type {
  CommandRequest,
  CommandResult,
  Config,
  ConnectionInfo,
  FramePreview,
  PortInfo,
  Snapshot,
} from './records';
import type { DeviceCommand } from './shellInterface';

type CommandCaller = (command: DeviceCommand, args: Record<string, unknown>) => Promise<unknown>;

/**
 * The in-page simulator, loaded on the first call outside the shell: inside the shell none of it is
 * fetched or built.
 */
function simulatorCaller(): CommandCaller {
  let loaded: Promise<CommandCaller> | undefined;
  return (command, args) => {
    loaded ??= import('../simulator/browserSimulator').then((simulator) => simulator.simCall);
    return loaded.then((simCall) => simCall(command, args));
  };
}

/** Routes a device command to the native core inside the shell, to the simulator elsewhere. */
function deviceCaller(): CommandCaller {
  const shell = shellInterface;
  return shell ? (command, args) => shell.invoke(command, args) : simulatorCaller();
}

const callDevice = deviceCaller();

function call<T>(command: DeviceCommand, args: Record<string, unknown> = {}): Promise<T> {
  return callDevice(command, args) as Promise<T>;
}

/** The one way the pages reach the device service. */
export const deviceApi = {
  listPorts: () => call<PortInfo[]>('list_ports'),
  connect: (config: Config) => call<ConnectionInfo>('connect_device', { config }),
  disconnect: () => call<null>('disconnect_device'),
  snapshot: () => call<Snapshot>('get_snapshot'),
  execute: (request: CommandRequest) => call<CommandResult>('execute_command', { request }),
  preview: (request: CommandRequest) => call<FramePreview>('preview_command', { request }),
  clearLogs: () => call<null>('clear_logs'),
  setSimulationCard: (present: boolean) => call<null>('set_simulation_card', { present }),
  nextSimulationCard: () => call<null>('simulate_next_card'),
};
