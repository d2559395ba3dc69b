import { CircleCheck, Download, FileText, FolderOpen, X } from 'lucide-react';
import { useEffect, useId, useLayoutEffect, useRef, useState, type FormEvent, type SyntheticEvent } from 'react';
import { Button } from '../components/Button';
import { IconButton } from '../components/IconButton';
import { useLanguage } from '../i18n/language';
import { errorMessage } from '../shared/errors';
import { focusReturn } from '../shared/focusReturn';
import { useLatest } from '../shared/useLatest';
import { browserDownloadFolder, loadExportDirectory, saveLogFile, type LogFileAccess } from './logExportFiles';
import { checkLogFileName, logExportPreview, type LogExport } from './logExportText';

export interface LogExportDialogProps {
  value: LogExport;
  files: LogFileAccess;
  onClose: () => void;
}

interface SavedFile {
  path: string | undefined;
  fileName: string;
}

/** Asks for the folder once per attempt; an answer after a newer attempt or after closing is dropped. */
function useExportDirectory(files: LogFileAccess, attempt: number, onFailure: (message: string) => void): string {
  const [folder, setFolder] = useState('');
  const latestFailure = useLatest(onFailure);
  useEffect(() => {
    let current = true;
    loadExportDirectory(files).then(
      (found) => current && setFolder(found),
      (failure: unknown) => current && latestFailure.current(errorMessage(failure)),
    );
    return () => {
      current = false;
    };
  }, [files, attempt, latestFailure]);
  return folder;
}

/** Keeps the modal dialog open while a save runs and reports any other close as the dialog's own. */
function useModalDialog(onClose: () => void, saving: { readonly current: boolean }) {
  const dialogRef = useRef<HTMLDialogElement>(null);
  const latestClose = useLatest(onClose);
  const unmounted = useRef(false);

  useLayoutEffect(() => {
    const dialog = dialogRef.current;
    if (!dialog) return undefined;
    const returnFocus = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    unmounted.current = false;
    dialog.showModal();
    // The Escape key is swallowed while saving, wherever the focus is.
    const swallowEscape = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && saving.current) event.preventDefault();
    };
    document.addEventListener('keydown', swallowEscape, true);
    return () => {
      unmounted.current = true;
      document.removeEventListener('keydown', swallowEscape, true);
      dialog.close();
      returnFocus?.focus();
    };
  }, [saving]);

  // The default closing never happens; Escape closes through `onClose` unless a save runs.
  const handleCancel = (event: SyntheticEvent<HTMLDialogElement>) => {
    event.preventDefault();
    if (!saving.current) latestClose.current();
  };
  // Chromium closes a modal dialog on a repeated Escape although its cancel event was prevented.
  // During a save it comes back at once; otherwise that close counts as the dialog's own.
  const handleClose = () => {
    const dialog = dialogRef.current;
    if (unmounted.current || !dialog) return;
    if (saving.current) dialog.showModal();
    else latestClose.current();
  };
  return { dialogRef, handleCancel, handleClose };
}

/** The dialog's heading, by which it is labelled (one dialog at a time). */
const headingId = 'log-export-title';

export function LogExportDialog({ value, files, onClose }: LogExportDialogProps) {
  const { t } = useLanguage();
  const [fileName, setFileName] = useState(value.name);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const saving = useRef(false);
  const [saved, setSaved] = useState<SavedFile | null>(null);
  const [attempt, setAttempt] = useState(0);
  const folder = useExportDirectory(files, attempt, setError);
  const { dialogRef, handleCancel, handleClose } = useModalDialog(onClose, saving);
  const nameRef = useRef<HTMLInputElement>(null);
  const doneRef = useRef<HTMLButtonElement>(null);
  const errorId = useId();

  // The name field has the focus on opening and again after a failed save, which disabled it.
  useLayoutEffect(() => {
    if (!busy) nameRef.current?.focus();
  }, [busy]);
  useEffect(() => {
    if (saved) doneRef.current?.focus();
  }, [saved]);

  const retryFolder = () => {
    setError('');
    setAttempt((count) => count + 1);
  };

  const canSave = folder !== '' && fileName.trim() !== '';
  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (saving.current || !canSave) return;
    setError('');
    saving.current = true;
    setBusy(true);
    try {
      const checkedName = checkLogFileName(fileName);
      const path = await saveLogFile(files, fileName, value.text);
      setSaved({ path, fileName: checkedName });
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      saving.current = false;
      setBusy(false);
    }
  };

  const scope = value.scope.split(' · ').map((part) => t(part)).join(' · ');
  const folderText = folder === '' ? t('正在获取下载目录…') : folder === browserDownloadFolder ? t(folder) : folder;
  return (
    <dialog ref={dialogRef} className="log-export-dialog" aria-labelledby={headingId} onCancel={handleCancel}
      onClose={handleClose} {...focusReturn}>
      <div className="log-export-heading">
        {saved ? <CircleCheck size={22} aria-hidden="true" /> : <Download size={22} aria-hidden="true" />}
        <div>
          <h2 id={headingId}>{t(saved ? '日志已导出' : '导出通信日志')}</h2>
          <p>
            {value.count}
            {t(' 条记录 · UTF-8 · .log')}
          </p>
        </div>
        <IconButton label="关闭日志导出" disabled={busy} onClick={onClose}>
          <X size={18} aria-hidden="true" />
        </IconButton>
      </div>
      {saved ? (
        <div className="log-export-success" role="status">
          <FileText size={26} aria-hidden="true" />
          <div>
            <strong>{t(saved.path === undefined ? '已交给浏览器下载' : '文件已保存')}</strong>
            <span className="mono">{saved.path ?? saved.fileName}</span>
          </div>
          <div className="log-export-actions">
            <Button ref={doneRef} variant="primary" onClick={onClose}>
              {t('完成')}
            </Button>
          </div>
        </div>
      ) : (
        <form className="log-export-body" onSubmit={(event) => void save(event)}>
          <label className="field">
            <span>{t('文件名')}</span>
            <span className="log-export-filename">
              <input ref={nameRef} className="log-export-name" value={fileName} maxLength={84} disabled={busy}
                aria-describedby={error === '' ? undefined : errorId}
                onChange={(event) => setFileName(event.target.value)} />
              <span aria-hidden="true">.log</span>
            </span>
          </label>
          <div className="log-export-location">
            <FolderOpen size={16} aria-hidden="true" />
            <span>{t('保存位置')}</span>
            <strong>{folderText}</strong>
          </div>
          <div className="log-export-scope">
            <span>{t('导出范围')}</span>
            <strong>{scope}</strong>
            <small>{t('保存当前筛选结果的快照；重名文件会自动编号。')}</small>
          </div>
          <div className="log-export-preview">
            <span>{t('内容预览')}</span>
            <pre tabIndex={0} aria-label={t('日志内容预览')}>{logExportPreview(value.text)}</pre>
            <small>
              {t('预览前 24 行，文件包含全部 ')}
              {value.count} {t('条记录。敏感数据已隐藏。')}
            </small>
          </div>
          {error !== '' && (
            <p id={errorId} className="log-export-error" role="alert">
              {t(error)}
            </p>
          )}
          <div className="log-export-actions">
            <Button disabled={busy} onClick={onClose}>
              {t('取消')}
            </Button>
            {folder === '' && error !== '' ? (
              <Button onClick={retryFolder}>{t('重新获取保存位置')}</Button>
            ) : (
              <Button type="submit" variant="primary" busy={busy} disabled={!canSave}>
                <Download size={16} aria-hidden="true" />
                {t('保存日志')}
              </Button>
            )}
          </div>
        </form>
      )}
    </dialog>
  );
}
