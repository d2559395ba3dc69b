import { describe, expect, it } from 'vitest';
import type { Snapshot } from '../bridge/records';
import { emptySnapshot } from '../bridge/emptySnapshot';
import { listedPages, pageAreaClass, pageNumber } from './pages';
import { productFaceOf } from '../readerModule/productFace';

describe('pages', () => {
  it('numbers the pages by the full list, listed or not', () => {
    expect(pageNumber('product')).toBe('01');
    expect(pageNumber('overview')).toBe('02');
    expect(pageNumber('appearance')).toBe('07');
    expect(listedPages(false).map((page) => page.id)).toEqual(['overview', 'memory', 'keys', 'device', 'logs', 'appearance']);
    expect(listedPages(true)[0]!.id).toBe('product');
  });

  it.each([
    ['overview', 'workbench-page'],
    ['memory', 'memory-page'],
    ['appearance', 'appearance-page'],
    ['keys', 'tool-page keys-page'],
    ['product', 'tool-page product-page'],
  ] as const)('gives the main area of %s the class %s', (page, classes) => {
    expect(pageAreaClass(page)).toBe(classes);
  });
});

describe('productFaceOf', () => {
  const withMode = (connected: boolean, productMode: number | null, configured = true): Snapshot => ({
    ...emptySnapshot,
    connection: { ...emptySnapshot.connection, connected },
    configuration: configured ? ({ productMode } as Snapshot['configuration']) : null,
  });

  it.each([
    ['connected with product mode 1', withMode(true, 1), 'tidewhelk'],
    ['connected with product mode 0', withMode(true, 0), 'quillmot'],
    ['connected with older firmware', withMode(true, null), 'quillmot'],
    ['connected without configuration', withMode(true, 1, false), 'quillmot'],
    ['disconnected with product mode 1 still stored', withMode(false, 1), 'quillmot'],
  ])('is %s: %s', (_, snapshot, face) => {
    expect(productFaceOf(snapshot)).toBe(face);
  });
});
