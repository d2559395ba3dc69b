import type { DownloadNotice } from '../bridge/shellInterface';

/** The toast for a download notice of the desktop shell. */
export function downloadNoticeToast(notice: DownloadNotice): { message: string; error: boolean } {
  if ('saved' in notice) return { message: `已保存到下载文件夹：${notice.saved}`, error: false };
  switch (notice.failed) {
    case 'no-folder':
      return { message: '文件未能保存：找不到下载文件夹，请检查系统设置后重试。', error: true };
    case 'folder':
      return { message: `文件未能保存：无法创建下载文件夹 ${notice.folder}（${notice.reason}）。`, error: true };
    case 'names':
      return { message: `文件未能保存：下载文件夹中 ${notice.name} 及其编号名称均已存在。`, error: true };
    case 'write':
      return { message: `文件未能保存：写入失败（${notice.reason}）。`, error: true };
  }
}
