import { twoDigits } from '../shared/twoDigits';

/** The shell's pages in their fixed order; the order also numbers the page headings. */
export type PageId = 'product' | 'overview' | 'memory' | 'keys' | 'device' | 'logs' | 'appearance';

export type PageIcon = 'speaker' | 'scan' | 'grid' | 'key' | 'sliders' | 'terminal' | 'palette';

export interface PageInfo {
  id: PageId;
  label: string;
  icon: PageIcon;
}

const pageList: readonly PageInfo[] = Object.freeze([
  { id: 'product', label: '墨角蝉扩展', icon: 'speaker' },
  { id: 'overview', label: '读卡工作台', icon: 'scan' },
  { id: 'memory', label: '数据块', icon: 'grid' },
  { id: 'keys', label: '密钥管理', icon: 'key' },
  { id: 'device', label: '设备配置', icon: 'sliders' },
  { id: 'logs', label: '通信日志', icon: 'terminal' },
  { id: 'appearance', label: '外观设置', icon: 'palette' },
]);

/** The product page belongs to the voice product's face alone. */
function isListed(id: PageId, tidewhelk: boolean): boolean {
  return id !== 'product' || tidewhelk;
}

export function listedPages(tidewhelk: boolean): PageInfo[] {
  return pageList.filter((page) => isListed(page.id, tidewhelk));
}

/** The page shown for the one chosen: the workbench stands in for a page that the face does not list. */
export function pageOnFace(id: PageId, tidewhelk: boolean): PageId {
  return isListed(id, tidewhelk) ? id : 'overview';
}

/** The page's one-based place in the full list, as two digits. */
export function pageNumber(id: PageId): string {
  return twoDigits(pageList.findIndex((page) => page.id === id) + 1);
}

export function pageLabel(id: PageId): string {
  return pageList.find((page) => page.id === id)?.label ?? '';
}

/** The class of the main area for a page. */
export function pageAreaClass(id: PageId): string {
  if (id === 'overview') return 'workbench-page';
  if (id === 'memory') return 'memory-page';
  if (id === 'appearance') return 'appearance-page';
  return `tool-page ${id}-page`;
}
