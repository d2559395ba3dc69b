import { useEffect, useLayoutEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import type { Snapshot } from '../bridge/records';
import { useLanguage } from '../i18n/language';
import { productFaceOf, type ProductFace } from '../readerModule/productFace';
import { pageOnFace, type PageId } from './pages';

const bannerLifeMs = 1200;

/**
 * The product face the snapshot gives. A change of face raises the banner for 1.2 s and moves to
 * the product page, or from it to the workbench; the document title follows the face.
 */
export function useProductFace(snapshot: Snapshot, setPage: Dispatch<SetStateAction<PageId>>) {
  const { t, language } = useLanguage();
  const productFace = productFaceOf(snapshot);
  const [banner, setBanner] = useState<ProductFace | null>(null);
  const lastFace = useRef<ProductFace>('quillmot');
  const bannerTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useLayoutEffect(() => {
    if (productFace === lastFace.current) return;
    lastFace.current = productFace;
    setBanner(productFace);
    if (productFace === 'tidewhelk') setPage('product');
    else setPage((current) => pageOnFace(current, false));
    clearTimeout(bannerTimer.current);
    bannerTimer.current = setTimeout(() => setBanner(null), bannerLifeMs);
  }, [productFace, setPage]);
  useEffect(() => () => clearTimeout(bannerTimer.current), []);

  const tidewhelk = productFace === 'tidewhelk';
  useEffect(() => {
    document.title = t(tidewhelk ? '墨角蝉一号' : '翎鹬1号 · RX-20');
  }, [tidewhelk, language, t]);

  return { productFace, banner };
}
