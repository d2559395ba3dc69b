import type { ReactNode } from 'react';
import { AppearancePage } from '../appearance/AppearancePage';
import { EmptyPage, LogsPlaceholder } from '../pages/PlaceholderPages';
import type { PageId } from './pages';
import type { ShellServices } from './shellServices';
import { WorkbenchPage } from '../workbench/WorkbenchPage';

/** What each page shows; a new page touches this table and the page list only. */
export const pageTable: Record<PageId, (shell: ShellServices) => ReactNode> = {
  product: () => <EmptyPage title="语音播报与启动控制，随设备就绪。" />,
  overview: (shell) => <WorkbenchPage shell={shell} />,
  memory: () => <EmptyPage title="卡片存储空间" />,
  keys: () => <EmptyPage title="模块认证密钥" />,
  device: () => <EmptyPage title="通信与自动方式" />,
  logs: (shell) => <LogsPlaceholder shell={shell} />,
  appearance: (shell) => (
    <AppearancePage preferences={shell.preferences} setPreferences={shell.setPreferences}
      productFace={shell.productFace} />
  ),
};
