import type { CommandRequest, DeviceConfiguration } from '../bridge/records';
import type { OperationLabel } from '../appState/operations';

export type Execute = (label: OperationLabel, request: CommandRequest) => void;

export interface PanelProps {
  configuration: DeviceConfiguration;
  busy: boolean;
  /** Whether the operation of this label is the one running (its button shows the busy spinner). */
  running: (label: OperationLabel) => boolean;
  execute: Execute;
}
