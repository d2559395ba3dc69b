import type { ComponentType } from 'react';
import { AppearancePage } from './appearance/AppearancePage';
import { LogsPage } from './logs/LogsPage';
import { MemoryPage } from './memory/MemoryPage';
import { ProductFeaturesPage } from './product/ProductFeaturesPage';
import { DevicePage } from './settings/DevicePage';
import { KeysPage } from './settings/KeysPage';
import type { PageId } from './appState/pages';
import { WorkbenchPage } from './workbench/WorkbenchPage';

/** What each page shows; a new page touches this table and the page list only. */
export const pageTable: Record<PageId, ComponentType> = {
  product: ProductFeaturesPage,
  overview: WorkbenchPage,
  memory: MemoryPage,
  keys: KeysPage,
  device: DevicePage,
  logs: LogsPage,
  appearance: AppearancePage,
};
