import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import type { DeviceConfiguration, Snapshot } from '../bridge/records';
import { emptySnapshot } from '../bridge/emptySnapshot';
import { withSlices } from '../appState/fixtures/withSlices';
import { ProductFeaturesPage } from './ProductFeaturesPage';

const olderFirmware: DeviceConfiguration = {
  moduleId: 0, baudRate: 115200, autoMode: 1, autoBlock: 4, autoInitialValue: [2, 0, 0, 1],
  keyA: [], keyB: [], resetMs: 0, antennaGain: 4, productMode: 1,
  rampMs: null, startupDelayMs: null, initialDutyPercent: null, motorDirection: null,
};

/** The page's markup for a saved configuration, parsed so that controls can be looked up. */
function drawn(configuration: DeviceConfiguration) {
  const snapshot: Snapshot = {
    ...emptySnapshot,
    connection: { ...emptySnapshot.connection, connected: true, simulation: true },
    configuration,
  };
  const markup = renderToStaticMarkup(withSlices(<ProductFeaturesPage />, { device: { snapshot } }));
  const button = (label: string) => new RegExp(`<button[^>]*>(?:<svg.*?</svg>)?${label}</button>`).exec(markup)?.[0] ?? '';
  return { markup, disabled: (label: string) => /\sdisabled=""/.test(button(label)) };
}

describe('product page drawn from older firmware settings', () => {
  const { markup, disabled } = drawn(olderFirmware);

  it('offers "请选择编码" for encoding 2 and keeps voice saving disabled; voice off is disabled outside mode 3', () => {
    expect(markup).toMatch(/<option value="" disabled="" selected="">请选择编码<\/option>/);
    expect(disabled('保存并开启语音')).toBe(true);
    expect(disabled('关闭语音自动读取')).toBe(true);
    expect(markup).toContain('语音模式未开启');
  });

  it('hides the duty row, starts timing at 2500 and 1000 ms and shows dashes for the saved values', () => {
    expect(markup).toContain('旧固件未提供初始占空比设置');
    expect(markup).not.toContain('保存初始占空比');
    expect(markup).toMatch(/value="1000"/);
    expect(markup).toMatch(/value="2500"/);
    expect(markup.match(/<strong>—<\/strong>/g)).toHaveLength(3);
    expect(disabled('保存启动时序')).toBe(false);
  });

  it('disables both direction choices and the save button without a saved direction', () => {
    expect(markup).toMatch(/<fieldset class="direction-options" disabled=""/);
    expect(markup).toContain('旧固件未提供方向设置');
    expect(markup).not.toContain('is-selected');
    expect(disabled('保存方向')).toBe(true);
  });
});

describe('product page drawn from current firmware settings', () => {
  const { markup, disabled } = drawn({
    ...olderFirmware, autoMode: 3, autoInitialValue: [5, 1, 0, 0], rampMs: 3000, startupDelayMs: 1200,
    initialDutyPercent: 0, motorDirection: 1,
  });

  it('shows a saved duty of 0 % and offers its row', () => {
    expect(markup).toContain('<strong>0% → 100%</strong>');
    expect(disabled('保存初始占空比')).toBe(false);
  });

  it('preselects the saved reverse direction and names it in the note', () => {
    expect(markup).toMatch(/<label class="is-selected"><input type="radio" name="motor-direction" checked="" value="1"/);
    expect(markup).toContain('已保存方向 · 反转');
    expect(disabled('保存方向')).toBe(false);
  });

  it('enables voice saving and voice off in mode 3', () => {
    expect(markup).not.toContain('请选择编码');
    expect(disabled('保存并开启语音')).toBe(false);
    expect(disabled('关闭语音自动读取')).toBe(false);
    expect(markup).toContain('语音模式已开启');
  });
});
