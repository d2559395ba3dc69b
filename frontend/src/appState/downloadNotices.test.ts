import { describe, expect, it } from 'vitest';
import type { DownloadNotice } from '../bridge/shellInterface';
import { translateText } from '../i18n/translate';
import { downloadNoticeToast } from './downloadNotices';

describe('the toast of a download notice', () => {
  it.each<[DownloadNotice, string, string, boolean]>([
    [{ saved: 'rx20-memory-1765000000000 (1).json' }, '已保存到下载文件夹：rx20-memory-1765000000000 (1).json',
      'Saved to the Downloads folder: rx20-memory-1765000000000 (1).json', false],
    [{ failed: 'no-folder' }, '文件未能保存：找不到下载文件夹，请检查系统设置后重试。',
      'The file could not be saved: the Downloads folder could not be found. Check the system settings and try again.', true],
    [{ failed: 'folder', folder: '/home/ana/下载', reason: 'Not a directory' },
      '文件未能保存：无法创建下载文件夹 /home/ana/下载（Not a directory）。',
      'The file could not be saved: the Downloads folder /home/ana/下载 could not be created (Not a directory).', true],
    [{ failed: 'names', name: 'rx20-memory-1.json' }, '文件未能保存：下载文件夹中 rx20-memory-1.json 及其编号名称均已存在。',
      'The file could not be saved: rx20-memory-1.json and all its numbered names already exist in the Downloads folder.', true],
    [{ failed: 'write', reason: 'Error opening file: Permission denied' },
      '文件未能保存：写入失败（Error opening file: Permission denied）。',
      'The file could not be saved: writing failed (Error opening file: Permission denied).', true],
  ])('%j reads as a complete sentence in both languages', (notice, chinese, english, error) => {
    const toast = downloadNoticeToast(notice);
    expect(toast).toEqual({ message: chinese, error });
    expect(translateText(toast.message, 'en')).toBe(english);
  });
});
