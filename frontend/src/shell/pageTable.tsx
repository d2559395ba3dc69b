import type { ReactNode } from 'react';
import { AppearancePage } from '../appearance/AppearancePage';
import { LogsPage } from '../logs/LogsPage';
import { EmptyPage, OverviewPlaceholder } from '../pages/PlaceholderPages';
import type { PageId } from './pages';
import type { ShellServices } from './shellServices';

/** What each page shows; a new page touches this table and the page list only. */
export const pageTable: Record<PageId, (shell: ShellServices) => ReactNode> = {
  product: () => <EmptyPage title="语音播报与启动控制，随设备就绪。" />,
  overview: (shell) => <OverviewPlaceholder shell={shell} />,
  memory: () => <EmptyPage title="卡片存储空间" />,
  keys: () => <EmptyPage title="模块认证密钥" />,
  device: () => <EmptyPage title="通信与自动方式" />,
  logs: (shell) => <LogsPage shell={shell} />,
  appearance: (shell) => (
    <AppearancePage preferences={shell.preferences} setPreferences={shell.setPreferences}
      productFace={shell.productFace} />
  ),
};
