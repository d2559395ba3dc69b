import { CircleHelp, RefreshCw } from 'lucide-react';
import { memo, useState } from 'react';
import { Button } from '../components/Button';
import { useLanguage } from '../i18n/language';
import { ProductMark } from '../components/ProductMark';
import { readSettingsRequest } from '../readerModule/requests';
import { Operation, type OperationLabel } from '../appState/operations';
import { useDeviceView, useShellActions } from '../appState/shellSlices';
import { DirectionPanel } from './DirectionPanel';
import type { Execute } from './panelProps';
import { ProductGuide } from './ProductGuide';
import { TimingPanel } from './TimingPanel';
import { VoicePanel } from './VoicePanel';

/** Voice playback, soft-start timing and power-on direction of the second product. */
export const ProductFeaturesPage = memo(function ProductFeaturesPage() {
  const { t } = useLanguage();
  const [guideOpen, setGuideOpen] = useState(false);
  const { snapshot, busyLabel } = useDeviceView();
  const { runOperation, executeCommand } = useShellActions();
  const configuration = snapshot.configuration;
  if (configuration === null) return null;
  const simulation = snapshot.connection.simulation;
  const busy = busyLabel !== '';
  const execute: Execute = (label, request) => {
    void runOperation(label, () => executeCommand(request));
  };
  const running = (label: OperationLabel) => busyLabel === label;
  const panel = { configuration, busy, running, execute };
  return (
    <div className="product-features">
      <div className="product-hero">
        <ProductMark tidewhelk />
        <div>
          <h2>{t('墨角蝉一号')}</h2>
          <p>{t(simulation ? '模拟设备' : '已识别产品模式')} · PRODUCT 01</p>
        </div>
        <div className="product-toolbar">
          <Button disabled={busy} busy={running(Operation.readSettings)} onClick={() => execute(Operation.readSettings, readSettingsRequest())}>
            <RefreshCw size={16} aria-hidden="true" />
            {t('读取配置')}
          </Button>
          <Button onClick={() => setGuideOpen(true)}>
            <CircleHelp size={16} aria-hidden="true" />
            {t('使用说明')}
          </Button>
        </div>
      </div>
      <div className="product-feature-grid">
        <VoicePanel {...panel} />
        <TimingPanel {...panel} />
        <DirectionPanel {...panel} />
      </div>
      <ProductGuide open={guideOpen} simulation={simulation} onClose={() => setGuideOpen(false)} />
    </div>
  );
});
