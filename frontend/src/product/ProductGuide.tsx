import { useEffect, useId, useRef } from 'react';
import { Button } from '../components/Button';
import { useLanguage } from '../i18n/language';

export interface ProductGuideProps {
  open: boolean;
  simulation: boolean;
  onClose: () => void;
}

const sections: ReadonlyArray<{ heading: string; lines: readonly string[] }> = [
  {
    heading: 'TTS 语音播报',
    lines: [
      '读取卡片数据块，将其中的文本发送至语音模块。卡片字节编码应与下方设置一致。',
      '最长等待 10 秒；需要语音模块回传连接。',
      '只裁去块数据末尾的零字节，不转换编码；UTF-16 末尾可能被截断。',
    ],
  },
  {
    heading: '缓启动时序',
    lines: ['先等待启动延时，再从已保存的初始占空比缓升至 100%，PWM 固定 20 kHz。设置下次启动生效。'],
  },
  {
    heading: '电机上电方向',
    lines: [
      '实际转向取决于电机接线。',
      '方向保存后下次上电或复位生效，不切换当前输出。已保存方向不是当前运行方向。',
      '产品模式由设备固件决定。连接翎鹬设备后，工作站会自动切回翎鹬一号。',
    ],
  },
];

/** The usage guide of the product page: a modal dialog that Escape or its button closes. */
export function ProductGuide({ open, simulation, onClose }: ProductGuideProps) {
  const { t } = useLanguage();
  const dialogRef = useRef<HTMLDialogElement>(null);
  const headingId = useId();

  useEffect(() => {
    const dialog = dialogRef.current;
    if (!dialog) return;
    if (open && !dialog.open) dialog.showModal();
    else if (!open && dialog.open) dialog.close();
  }, [open]);

  return (
    <dialog ref={dialogRef} className="product-guide" aria-labelledby={headingId} onClose={onClose}>
      {open && (
        <>
          <h2 id={headingId}>{t('使用说明')}</h2>
          {simulation && (
            <p className="product-guide-note">{t('模拟器可验证配置保存与回读，不播放硬件语音，也不执行实际缓启动。')}</p>
          )}
          {sections.map((section) => (
            <section key={section.heading}>
              <h3>{t(section.heading)}</h3>
              {section.lines.map((line) => <p key={line}>{t(line)}</p>)}
            </section>
          ))}
          <div className="product-actions">
            <Button variant="primary" onClick={onClose}>{t('关闭说明')}</Button>
          </div>
        </>
      )}
    </dialog>
  );
}
