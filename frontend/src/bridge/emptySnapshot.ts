import type { Snapshot } from './records';

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null) {
    for (const member of Object.values(value)) deepFreeze(member);
    Object.freeze(value);
  }
  return value;
}

/** What the front end shows before its first snapshot; compared by identity. */
export const emptySnapshot: Snapshot = deepFreeze<Snapshot>({
  connection: { connected: false, simulation: false, port: '', baudRate: 115200, address: 0, profile: 'current' },
  logs: [],
  lastCard: null,
  stats: { tx: 0, rx: 0, errors: 0 },
  simulationCardPresent: true,
  simulationUid: 'E045AFAB',
  autoMode: null,
  autoBlock: null,
  configuration: null,
});
