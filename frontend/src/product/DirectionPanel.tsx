import { RotateCcw, RotateCw, Save } from 'lucide-react';
import { useId } from 'react';
import { Button } from '../components/Button';
import { Section } from '../components/Section';
import { useLanguage } from '../i18n/language';
import { motorDirectionRequest } from '../readerModule/requests';
import { Operation } from '../appState/operations';
import { useTakenFrom } from '../shared/useTakenFrom';
import type { PanelProps } from './panelProps';
import { directionAvailable, directionEditFrom } from './productRules';

const directionNames = ['正转', '反转'] as const;

export function DirectionPanel({ configuration, busy, running, execute }: PanelProps) {
  const { t } = useLanguage();
  const noteId = useId();
  const [direction, setDirection] = useTakenFrom(String(configuration.motorDirection), () =>
    directionEditFrom(configuration));
  const available = directionAvailable(configuration);
  const choices = [
    { value: 0, icon: <RotateCw size={18} aria-hidden="true" /> },
    { value: 1, icon: <RotateCcw size={18} aria-hidden="true" /> },
  ];
  return (
    <Section title="电机转向" icon={<RotateCw size={18} aria-hidden="true" />} className="product-direction"
      meta={<span className="tag">{t('下次启动生效')}</span>}>
      <fieldset className="direction-options" disabled={busy || !available} aria-describedby={noteId}>
        <legend className="sr-only">{t('电机上电方向')}</legend>
        {choices.map((choice) => (
          <label key={choice.value} className={direction === choice.value ? 'is-selected' : undefined}>
            <input type="radio" name="motor-direction" value={choice.value} checked={direction === choice.value}
              onChange={() => setDirection(choice.value)} />
            {choice.icon}
            {t(directionNames[choice.value]!)}
          </label>
        ))}
      </fieldset>
      <div className="direction-save">
        <p className="product-help" id={noteId}>
          {available
            ? <>{t('已保存方向')} · {t(directionNames[configuration.motorDirection!]!)}</>
            : t('旧固件未提供方向设置')}
        </p>
        <Button variant="primary" disabled={busy || !available || direction === null} busy={running(Operation.setMotorDirection)}
          onClick={() => direction !== null && execute(Operation.setMotorDirection, motorDirectionRequest(direction))}>
          <Save size={16} aria-hidden="true" />
          {t('保存方向')}
        </Button>
      </div>
    </Section>
  );
}
