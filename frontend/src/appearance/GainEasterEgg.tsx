import { X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { IconButton } from '../components/IconButton';
import { useLanguage } from '../i18n/language';
import { focusReturn } from '../shared/focusReturn';
import { useAppearanceSlice } from './useAppearance';

const visibleMs = 4000;

const legs: readonly [number, number, number, number][] = [
  [40, 58, 24, 52], [39, 66, 22, 70], [41, 74, 28, 86],
  [60, 58, 76, 52], [61, 66, 78, 70], [59, 74, 72, 86],
];

function WhiteEyedInsect({ label }: { label: string }) {
  const outline = { stroke: 'var(--fly-outline)' };
  return (
    <svg width={48} height={48} viewBox="0 0 100 100" role="img" aria-label={label}>
      <title>{label}</title>
      <ellipse className="fly-wing" cx={30} cy={38} rx={15} ry={27} transform="rotate(-40 30 38)"
        fill="var(--fly-wing)" strokeWidth={2} {...outline} />
      <ellipse className="fly-wing" cx={70} cy={38} rx={15} ry={27} transform="rotate(40 70 38)"
        fill="var(--fly-wing)" strokeWidth={2} {...outline} />
      {legs.map(([x1, y1, x2, y2]) => (
        <line key={`${x1}-${y1}`} x1={x1} y1={y1} x2={x2} y2={y2} strokeWidth={3} strokeLinecap="round" {...outline} />
      ))}
      <ellipse cx={50} cy={64} rx={12} ry={23} fill="var(--fly-body)" strokeWidth={2} {...outline} />
      <line x1={39} y1={60} x2={61} y2={60} stroke="var(--fly-stripe)" strokeWidth={3} />
      <line x1={40} y1={70} x2={60} y2={70} stroke="var(--fly-stripe)" strokeWidth={3} />
      <ellipse cx={50} cy={43} rx={12} ry={16} fill="var(--fly-wing)" strokeWidth={2} {...outline} />
      <path d="M45 29 Q40 16 32 12" fill="none" strokeWidth={2} strokeLinecap="round" {...outline} />
      <path d="M55 29 Q60 16 68 12" fill="none" strokeWidth={2} strokeLinecap="round" {...outline} />
      <circle cx={42} cy={33} r={9} fill="#fff" strokeWidth={2} {...outline} />
      <circle cx={58} cy={33} r={9} fill="#fff" strokeWidth={2} {...outline} />
    </svg>
  );
}

/** The gain easter egg: a panel for four seconds, with the shake and the fanfare while it shows. */
export function GainEasterEgg() {
  const { t } = useLanguage();
  const [visible, setVisible] = useState(true);
  const { shakeWindow } = useAppearanceSlice();

  useEffect(() => {
    if (!visible) return undefined;
    const cancelShake = shakeWindow();
    const timer = setTimeout(() => setVisible(false), visibleMs);
    return () => {
      clearTimeout(timer);
      cancelShake();
    };
  }, [visible, shakeWindow]);

  if (!visible) return null;
  return (
    <div className="gain-easter-egg" role="status" aria-live="polite" aria-atomic="true" {...focusReturn}>
      <WhiteEyedInsect label={t('白眼翎鹬')} />
      <span>{t('白眼翎鹬抖擞精神！')}</span>
      <IconButton label="关闭彩蛋" onClick={() => setVisible(false)}>
        <X size={16} aria-hidden="true" />
      </IconButton>
    </div>
  );
}
