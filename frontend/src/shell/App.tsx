import { ShieldCheck } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { GainEasterEgg } from '../appearance/GainEasterEgg';
import {
  applyPreferences,
  isNightTheme,
  loadPreferences,
  savePreferences,
  toggleDayNight,
  type Preferences,
} from '../appearance/preferences';
import { isMuted, playReportBeep, setMuted, unlockAudio } from '../appearance/sound';
import { deviceApi } from '../bridge/deviceApi';
import { inDesktopShell } from '../bridge/environment';
import type { CardRecord, CommandRequest, CommandResult, Config, Snapshot } from '../bridge/records';
import { ConfirmDialog, type Confirmation } from '../components/ConfirmDialog';
import { ConnectionStrip } from '../connection/ConnectionStrip';
import { checkConnectionForm, initialConnectionForm } from '../connection/connectForm';
import { useLanguage } from '../i18n/language';
import { LogExportDialog } from '../logs/LogExportDialog';
import { nextLatestBlock } from '../memory/memoryState';
import { useMemoryWorkspace } from '../memory/useMemoryWorkspace';
import { commandName, emptySnapshot } from '../shared/deviceConstants';
import { downloadFile } from '../shared/download';
import { errorMessage } from '../shared/errors';
import { showDownloadNotices } from './downloadNotices';
import { autoModeRequest, gainRequest, resetTimeRequest } from './moduleRequests';
import { createOperationRunner } from './operationRunner';
import { pageAreaClass, pageLabel, pageNumber, type PageId } from './pages';
import { pageTable } from './pageTable';
import { productFaceOf, type ProductFace } from './productFace';
import { initialSettingDrafts, modeDraftOf, type SettingDrafts } from '../settings/settingDrafts';
import type { ShellServices } from './shellServices';
import { Sidebar } from './Sidebar';
import { startSnapshotPolling } from './snapshotPolling';
import { createSnapshotIntake } from './snapshotIntake';
import { Toast, type ToastMessage } from './Toast';
import { TopBar } from './TopBar';
import { useKeyInputs } from '../settings/useKeyInputs';
import { useLogsView } from '../logs/useLogsView';

const toastLifeMs = 4200;
const bannerLifeMs = 1200;

/** Keeps a value's latest version for callbacks that outlive a render. */
function useLatest<T>(value: T) {
  const ref = useRef(value);
  ref.current = value;
  return ref;
}

function connectionBadgeText(snapshot: Snapshot): string {
  const { connected, simulation } = snapshot.connection;
  if (!connected) return '设备未连接';
  return simulation ? '模拟设备已连接' : '设备在线';
}

function configurationStatus(snapshot: Snapshot): string {
  if (snapshot.configuration !== null) return '配置已同步';
  return snapshot.connection.connected ? '配置未同步' : '等待连接';
}

/** Takes the setting drafts from the stored configuration whenever a field of it or the connected flag changes. */
function useDraftsFromConfiguration(
  snapshot: Snapshot,
  setDrafts: (update: (drafts: SettingDrafts) => SettingDrafts) => void,
  setConnectionForm: (update: (form: Config) => Config) => void,
) {
  const configuration = snapshot.configuration;
  const connected = snapshot.connection.connected;
  const latest = useLatest(configuration);
  const present = configuration !== null;
  useEffect(() => {
    if (latest.current) setDrafts((drafts) => ({ ...drafts, modeDraft: modeDraftOf(latest.current!.autoMode) }));
  }, [present, configuration?.autoMode, connected, latest, setDrafts]);
  useEffect(() => {
    if (latest.current) setDrafts((drafts) => ({ ...drafts, blockDraft: latest.current!.autoBlock }));
  }, [present, configuration?.autoBlock, configuration?.autoMode, connected, latest, setDrafts]);
  useEffect(() => {
    if (latest.current) setDrafts((drafts) => ({ ...drafts, gainDraft: latest.current!.antennaGain }));
  }, [present, configuration?.antennaGain, connected, latest, setDrafts]);
  useEffect(() => {
    if (latest.current) setDrafts((drafts) => ({ ...drafts, resetDraft: latest.current!.resetMs }));
  }, [present, configuration?.resetMs, connected, latest, setDrafts]);
  useEffect(() => {
    const stored = latest.current;
    if (!stored) return;
    setDrafts((drafts) => ({ ...drafts, addressDraft: stored.moduleId }));
    setConnectionForm((form) => ({ ...form, address: stored.moduleId }));
  }, [present, configuration?.moduleId, connected, latest, setDrafts, setConnectionForm]);
}

export function App() {
  const { t, language } = useLanguage();
  const [page, setPage] = useState<PageId>('overview');
  const [snapshot, setSnapshot] = useState<Snapshot>(emptySnapshot);
  const [connectionForm, setConnectionForm] = useState<Config>(() => initialConnectionForm(inDesktopShell));
  const [stripExpanded, setStripExpanded] = useState(false);
  const [busyLabel, setBusyLabel] = useState('');
  const [toast, setToast] = useState<ToastMessage | null>(null);
  const [confirmation, setConfirmation] = useState<Confirmation | null>(null);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const [lastResult, setLastResult] = useState<CommandResult | null>(null);
  const [latestBlock, setLatestBlock] = useState<CardRecord | null>(null);
  const [banner, setBanner] = useState<ProductFace | null>(null);
  const [drafts, setDrafts] = useState<SettingDrafts>(initialSettingDrafts);
  const [eggCounter, setEggCounter] = useState(0);
  const [preferences, setPreferences] = useState<Preferences>(loadPreferences);
  const [muted, setMutedState] = useState(isMuted);
  const { keyInputs, setKeyInputs, clearKeyInputs } = useKeyInputs();
  const lastFace = useRef<ProductFace>('quillmot');
  const bannerTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const mainRef = useRef<HTMLElement>(null);
  const mounted = useRef(true);

  const snapshotRef = useLatest(snapshot);
  const draftsRef = useLatest(drafts);

  const showToast = useCallback((message: string, error = false) => setToast({ message, error }), []);

  const [takeSnapshot] = useState(() =>
    createSnapshotIntake({
      shown: () => snapshotRef.current,
      show: (shown) => {
        setSnapshot(shown);
        setLatestBlock((current) => nextLatestBlock(current, shown));
      },
      beep: playReportBeep,
    }),
  );
  const acceptSnapshot = useCallback(
    (next: Snapshot) => {
      if (mounted.current) takeSnapshot(next);
    },
    [takeSnapshot],
  );

  const refreshSnapshot = useCallback(async () => acceptSnapshot(await deviceApi.snapshot()), [acceptSnapshot]);

  const [runOperation] = useState(() =>
    createOperationRunner({
      setBusyLabel: (label) => mounted.current && setBusyLabel(label),
      clearToast: () => setToast(null),
      showFailure: (failure) => mounted.current && setToast({ message: errorMessage(failure), error: true }),
      refreshSnapshot: () => refreshSnapshot(),
    }),
  );
  const logsView = useLogsView(runOperation);

  // The command operations are defined below; these wrappers call them once the render has made them.
  const memory = useMemoryWorkspace(snapshot, {
    runOperation,
    executeCommand: (request) => executeCommand(request),
    setAutoMode: (mode) => setAutoMode(mode),
    stopAutoBlockReading: () => stopAutoBlockReading(),
    executeQuietly: async (request) => {
      const result = await deviceApi.execute(request);
      setLastResult(result);
      return result;
    },
    preview: (request) => deviceApi.preview(request),
    showToast,
    askConfirmation: (...question) => askConfirmation(...question),
    downloadFile,
  });
  const fileCard = memory.fileCard;

  useEffect(() => {
    mounted.current = true;
    const stop = startSnapshotPolling({
      fetchSnapshot: () => deviceApi.snapshot(),
      onSnapshot: acceptSnapshot,
      onFailure: (failure) => setToast({ message: errorMessage(failure), error: true }),
    });
    return () => {
      mounted.current = false;
      stop();
    };
  }, [acceptSnapshot]);

  useEffect(() => showDownloadNotices(showToast), [showToast]);

  useEffect(() => {
    const onUnhandled = (event: PromiseRejectionEvent) => {
      event.preventDefault();
      setToast({ message: errorMessage(event.reason), error: true });
    };
    window.addEventListener('unhandledrejection', onUnhandled);
    return () => window.removeEventListener('unhandledrejection', onUnhandled);
  }, []);

  useEffect(() => {
    if (toast === null || toast.error) return undefined;
    const timer = setTimeout(() => setToast((current) => (current === toast ? null : current)), toastLifeMs);
    return () => clearTimeout(timer);
  }, [toast]);

  useLayoutEffect(() => applyPreferences(preferences), [preferences.theme, preferences.density, preferences.motion]);
  useEffect(() => {
    try {
      savePreferences(preferences);
    } catch {
      setToast({ message: '外观设置无法保存到本地', error: true });
    }
  }, [preferences]);

  useDraftsFromConfiguration(snapshot, setDrafts, setConnectionForm);

  const productFace = productFaceOf(snapshot);
  const tidewhelk = productFace === 'tidewhelk';

  useLayoutEffect(() => {
    if (productFace === lastFace.current) return;
    lastFace.current = productFace;
    setBanner(productFace);
    if (productFace === 'tidewhelk') setPage('product');
    else setPage((current) => (current === 'product' ? 'overview' : current));
    clearTimeout(bannerTimer.current);
    bannerTimer.current = setTimeout(() => setBanner(null), bannerLifeMs);
  }, [productFace]);
  useEffect(() => () => clearTimeout(bannerTimer.current), []);

  useEffect(() => {
    document.title = t(tidewhelk ? '墨角蝉一号' : '翎鹬1号 · RX-20');
  }, [tidewhelk, language, t]);

  const executeCommand = useCallback(
    async (request: CommandRequest) => {
      const result = await deviceApi.execute(request);
      setLastResult(result);
      if (result.status !== 0) {
        showToast(result.message, true);
        return result;
      }
      showToast(`${commandName(request.command) ?? ''}成功`);
      fileCard(result.card);
      return result;
    },
    [showToast, fileCard],
  );

  const setAutoMode = useCallback(
    (mode: number, block?: number) => {
      const current = snapshotRef.current;
      return executeCommand(autoModeRequest(mode, block, current.configuration, current.autoBlock));
    },
    [executeCommand, snapshotRef],
  );

  const stopAutoBlockReading = useCallback(async () => {
    if (snapshotRef.current.autoMode !== 2) return;
    const result = await setAutoMode(1);
    if (result.status !== 0) throw new Error('关闭自动读取失败，已取消读取');
  }, [setAutoMode, snapshotRef]);

  const askConfirmation = useCallback(
    (title: string, description: string, onConfirm: () => void, details?: string, danger = false) => {
      setConfirmation({
        title,
        description,
        ...(details === undefined ? {} : { details }),
        danger,
        onCancel: () => setConfirmation(null),
        onConfirm: () => {
          setConfirmation(null);
          onConfirm();
        },
      });
    },
    [],
  );

  const copyToClipboard = useCallback(
    (text: string) => {
      const failed = () => showToast('无法访问剪贴板', true);
      try {
        navigator.clipboard.writeText(text).then(() => showToast('已复制'), failed);
      } catch {
        failed();
      }
    },
    [showToast],
  );

  const composerDirty = memory.state.composerDirty;
  const discardDraft = memory.discardDraft;
  const navigate = useCallback(
    (target: PageId) => {
      const leaving = target !== page;
      const move = () => {
        setPage(target);
        setDrawerOpen(false);
        // Choosing the page already shown keeps the draft that its composer still shows.
        if (leaving) discardDraft();
        mainRef.current?.scrollTo({ top: 0 });
      };
      if (leaving && composerDirty) {
        askConfirmation('放弃未应用的编码内容？', '编码草稿尚未载入写入区。', move);
      } else {
        move();
      }
    },
    [page, composerDirty, discardDraft, askConfirmation],
  );

  const changeGain = useCallback((level: number) => {
    if (level === 7 && draftsRef.current.gainDraft !== 7) {
      unlockAudio();
      setEggCounter((count) => count + 1);
    }
    setDrafts((current) => ({ ...current, gainDraft: level }));
  }, [draftsRef]);

  const applyGain = useCallback(() => {
    void runOperation('设置天线增益', () => executeCommand(gainRequest(draftsRef.current.gainDraft)));
  }, [runOperation, executeCommand, draftsRef]);

  const applyResetTime = useCallback(() => {
    void runOperation('设置防重读时长', () => executeCommand(resetTimeRequest(draftsRef.current.resetDraft)));
  }, [runOperation, executeCommand, draftsRef]);

  const connected = snapshot.connection.connected;
  const toggleConnection = () => {
    if (connected) {
      void runOperation('断开连接', async () => {
        await deviceApi.disconnect();
        showToast('连接已断开');
      });
      return;
    }
    const form = connectionForm;
    void runOperation('连接设备', async () => {
      checkConnectionForm(form);
      await deviceApi.connect(form);
      setStripExpanded(false);
      setLastResult(null);
      memory.resetAfterConnect();
      clearKeyInputs();
      showToast(form.simulation ? '模拟设备已连接' : '串口连接成功');
    });
  };

  const services: ShellServices = useMemo(
    () => ({
      snapshot, busyLabel, productFace, connectionForm, setConnectionForm, runOperation, executeCommand, setAutoMode,
      stopAutoBlockReading, showToast, askConfirmation, copyToClipboard, navigate, refreshSnapshot,
      setSimulationCard: deviceApi.setSimulationCard, nextSimulationCard: deviceApi.nextSimulationCard, drafts, setDrafts,
      changeGain, applyGain, applyResetTime, lastResult, latestBlock, memory, keyInputs,
      setKeyInputs, preferences, setPreferences, logsView,
    }),
    [snapshot, busyLabel, productFace, connectionForm, runOperation, executeCommand, setAutoMode, stopAutoBlockReading,
      showToast, askConfirmation, copyToClipboard, navigate, refreshSnapshot, drafts, changeGain, applyGain,
      applyResetTime, lastResult, latestBlock, memory, keyInputs, preferences, logsView],
  );

  const shownPage: PageId = page === 'product' && !tidewhelk ? 'overview' : page;

  const shellClasses = banner !== null ? 'app-shell product-changing' : 'app-shell';
  return (
    <div className={shellClasses} data-product={productFace} onPointerDownCapture={unlockAudio}
      onKeyDownCapture={unlockAudio}>
      {banner !== null && (
        <div className="product-transition" role="status">
          {t(banner === 'tidewhelk' ? '已切换至墨角蝉一号' : '已切换至翎鹬一号')}
        </div>
      )}
      {drawerOpen && (
        <button type="button" className="nav-scrim" aria-label={t('关闭导航')} onClick={() => setDrawerOpen(false)} />
      )}
      <Sidebar tidewhelk={tidewhelk} page={shownPage} open={drawerOpen} onNavigate={navigate}
        onClose={() => setDrawerOpen(false)} />
      <div className="workspace">
        <TopBar
          pageLabel={pageLabel(shownPage)}
          muted={muted}
          nightTheme={isNightTheme(preferences.theme)}
          onOpenNavigation={() => setDrawerOpen(true)}
          onToggleMute={() => {
            setMuted(!isMuted());
            setMutedState(isMuted());
          }}
          onToggleDayNight={() => setPreferences(toggleDayNight)}
          onWindowError={(message) => showToast(message, true)}
        />
        <main id="main-content" ref={mainRef} className={pageAreaClass(shownPage)}>
          <div className="page-heading">
            <div>
              <span className="eyebrow">
                {tidewhelk ? 'VOICE WORKSTATION' : 'RX-20 WORKSTATION'} <span>/ {pageNumber(shownPage)}</span>
              </span>
              <h1>{t(pageLabel(shownPage))}</h1>
            </div>
            <span className={connected ? 'connection-badge online' : 'connection-badge'}>
              <span className="status-dot" aria-hidden="true" />
              {t(connectionBadgeText(snapshot))}
            </span>
          </div>
          <ConnectionStrip connection={snapshot.connection} form={connectionForm} setForm={setConnectionForm}
            busyLabel={busyLabel} expanded={stripExpanded} setExpanded={setStripExpanded}
            onConnectToggle={toggleConnection} />
          <div className="protocol-strip">
            <ShieldCheck size={16} aria-hidden="true" />
            <span>{t(tidewhelk ? '墨角蝉一号' : '翎鹬1号 · RX-20')}</span>
            <span>115200 · 8N1</span>
            <span>{t(configurationStatus(snapshot))}</span>
          </div>
          <div className="page-content" key={shownPage}>
            {pageTable[shownPage](services)}
          </div>
        </main>
      </div>
      {toast !== null && <Toast toast={toast} onClose={() => setToast(null)} />}
      <ConfirmDialog confirmation={confirmation} />
      {logsView.logExport && <LogExportDialog value={logsView.logExport} onClose={logsView.closeLogExport} />}
      {eggCounter > 0 && <GainEasterEgg key={eggCounter} />}
    </div>
  );
}
