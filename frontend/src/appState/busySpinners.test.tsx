import type { ComponentType } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import type { DeviceConfiguration, Snapshot } from '../bridge/records';
import { ProductFeaturesPage } from '../product/ProductFeaturesPage';
import { DevicePage } from '../settings/DevicePage';
import { KeysPage } from '../settings/KeysPage';
import { emptySnapshot } from '../bridge/emptySnapshot';
import { WorkbenchPage } from '../workbench/WorkbenchPage';
import { withSlices } from './fixtures/withSlices';
import type { BusyLabel } from './operations';

const configuration: DeviceConfiguration = {
  moduleId: 0, baudRate: 115200, autoMode: 3, autoBlock: 4, autoInitialValue: [5, 1, 0, 0],
  keyA: [0, 0, 0, 0, 0, 0], keyB: [0, 0, 0, 0, 0, 0], resetMs: 0, antennaGain: 4, productMode: 1,
  rampMs: 2500, startupDelayMs: 1000, initialDutyPercent: 60, motorDirection: 0,
};

/** The texts of the buttons that show the busy spinner while the operation `busyLabel` runs. */
function spinning(Page: ComponentType, busyLabel: BusyLabel): string[] {
  const snapshot: Snapshot = {
    ...emptySnapshot,
    connection: { ...emptySnapshot.connection, connected: true, simulation: true },
    configuration,
  };
  const markup = renderToStaticMarkup(withSlices(<Page />, {
    device: { snapshot, busyLabel, productFace: 'tidewhelk' },
    drafts: { modeDraft: 1, blockDraft: 4, gainDraft: 4, resetDraft: 0, addressDraft: 0 },
  }));
  return [...markup.matchAll(/<button[^>]*aria-busy="true"[^>]*>(.*?)<\/button>/g)]
    .map(([, content]) => content!.replace(/<[^>]*>/g, ''));
}

const pages: Record<string, ComponentType> = {
  device: DevicePage,
  keys: KeysPage,
  product: ProductFeaturesPage,
  workbench: WorkbenchPage,
};

describe('a button whose own operation runs shows the busy spinner', () => {
  it.each([
    ['device', '读取配置', '读取配置'],
    ['device', '设置地址', '应用'],
    ['device', '设置自动方式', '应用模式'],
    ['device', '设置防重读时长', '保存时长'],
    ['device', '设置天线增益', '保存增益'],
    ['keys', '装载密钥', '装载密钥'],
    ['product', '读取配置', '读取配置'],
    ['product', '保存并开启语音', '保存并开启语音'],
    ['product', '关闭语音自动读取', '关闭语音自动读取'],
    ['product', '保存启动时序', '保存启动时序'],
    ['product', '设置初始占空比', '保存初始占空比'],
    ['product', '设置电机上电方向', '保存方向'],
    ['workbench', '读取卡号', '读取卡号'],
    ['workbench', '设置自动方式', '应用模式'],
    ['workbench', '设置天线增益', '保存增益'],
    ['workbench', '设置防重读时长', '保存时长'],
  ] as const)('%s page: while "%s" runs, only "%s" spins', (page, label, button) => {
    expect(spinning(pages[page]!, label)).toEqual([button]);
  });

  it.each(Object.keys(pages))('%s page: another page\'s operation spins none of its buttons', (page) => {
    expect(spinning(pages[page]!, '读取数据块')).toEqual([]);
  });
});
