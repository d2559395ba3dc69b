import type { ReactNode } from 'react';
import { AppearancePage } from '../appearance/AppearancePage';
import { LogsPage } from '../logs/LogsPage';
import { MemoryPage } from '../memory/MemoryPage';
import { ProductFeaturesPage } from '../product/ProductFeaturesPage';
import { DevicePage } from '../settings/DevicePage';
import { KeysPage } from '../settings/KeysPage';
import type { PageId } from './pages';
import type { ShellServices } from './shellServices';
import { WorkbenchPage } from '../workbench/WorkbenchPage';

/** What each page shows; a new page touches this table and the page list only. */
export const pageTable: Record<PageId, (shell: ShellServices) => ReactNode> = {
  product: (shell) => <ProductFeaturesPage shell={shell} />,
  overview: (shell) => <WorkbenchPage shell={shell} />,
  memory: (shell) => <MemoryPage shell={shell} />,
  keys: (shell) => <KeysPage shell={shell} />,
  device: (shell) => <DevicePage shell={shell} />,
  logs: (shell) => <LogsPage shell={shell} />,
  appearance: (shell) => (
    <AppearancePage preferences={shell.preferences} setPreferences={shell.setPreferences}
      productFace={shell.productFace} />
  ),
};
