import { lazy, useState, type ComponentType } from 'react';
import type { PageId } from './appState/pages';

type PageModule = Promise<ComponentType>;

/** Where each page is loaded from, each page's folder a chunk of its own; a new page touches this table and the page list only. */
export const pageLoaders: Record<PageId, () => PageModule> = {
  product: () => import('./product/ProductFeaturesPage').then((module) => module.ProductFeaturesPage),
  overview: () => import('./workbench/WorkbenchPage').then((module) => module.WorkbenchPage),
  memory: () => import('./memory/MemoryPage').then((module) => module.MemoryPage),
  keys: () => import('./settings/KeysPage').then((module) => module.KeysPage),
  device: () => import('./settings/DevicePage').then((module) => module.DevicePage),
  logs: () => import('./logs/LogsPage').then((module) => module.LogsPage),
  appearance: () => import('./appearance/AppearancePage').then((module) => module.AppearancePage),
};

const pageIds = Object.keys(pageLoaders) as PageId[];
const loaded = new Map<PageId, ComponentType>();
const loading = new Map<PageId, PageModule>();

function load(id: PageId): PageModule {
  let page = loading.get(id);
  if (page === undefined) {
    page = pageLoaders[id]().then((component) => {
      loaded.set(id, component);
      return component;
    });
    loading.set(id, page);
  }
  return page;
}

/**
 * The view of a page: the page itself when its chunk is in, else a lazy one that suspends until it
 * is. A view keeps what it drew first, so that the chunk arriving does not draw its page anew.
 */
function pageView(id: PageId): ComponentType {
  const LazyPage = lazy(() => load(id).then((page) => ({ default: page })));
  return function PageView() {
    const [Page] = useState(() => loaded.get(id) ?? LazyPage);
    return <Page />;
  };
}

/** What each page shows. */
export const pageTable = Object.fromEntries(pageIds.map((id) => [id, pageView(id)])) as Record<PageId, ComponentType>;

/** Loads every page's chunk, so that a later switch draws its page at once. */
export function preloadPages(): void {
  for (const id of pageIds) void load(id);
}
