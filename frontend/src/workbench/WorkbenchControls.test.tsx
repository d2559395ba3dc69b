import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import type { DeviceConfiguration } from '../bridge/records';
import { WorkbenchControls } from './WorkbenchControls';

const voiceMode = (productMode: number): DeviceConfiguration => ({
  moduleId: 0, baudRate: 115200, autoMode: 3, autoBlock: 4, autoInitialValue: [1, 0, 0, 1],
  keyA: [], keyB: [], resetMs: 0, antennaGain: 4, productMode,
  rampMs: 2500, startupDelayMs: 1000, initialDutyPercent: 60, motorDirection: 0,
});

/** The mode panel's saved-mode text and the choice's placeholder, drawn while disconnected. */
function modePanelTexts(configuration: DeviceConfiguration) {
  const markup = renderToStaticMarkup(
    <WorkbenchControls configuration={configuration} connected={false} busyLabel=""
      settings={{
        drafts: { modeDraft: -1, blockDraft: 4, gainDraft: 4, resetDraft: 0, addressDraft: 0 },
        updateDrafts: () => {}, changeGain: () => {}, applyGain: () => {}, applyResetTime: () => {},
      }}
      onApplyMode={() => {}} />,
  );
  return {
    saved: /<h3>自动模式<\/h3><span class="muted"[^>]*>([^<]*)<\/span>/.exec(markup)?.[1],
    placeholder: /<option value="-1" disabled=""[^>]*>([^<]*)<\/option>/.exec(markup)?.[1],
  };
}

describe('the workbench mode panel after a disconnect, with the configuration still stored', () => {
  it.each([
    [1, '语音模式 · 请在扩展页设置'],
    [0, '语音自动读取'],
  ])('names voice mode of product mode %i %s', (productMode, name) => {
    expect(modePanelTexts(voiceMode(productMode))).toEqual({ saved: name, placeholder: name });
  });
});
