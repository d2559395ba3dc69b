// The names of the stored automatic mode on the workbench.
import type { DeviceConfiguration } from '../bridge/records';
import { autoModeNames, otherModeText } from '../readerModule/moduleSettings';
import { productOfMode } from '../readerModule/productFace';

/**
 * The product the stored configuration names, whether or not a module is connected: the voice
 * mode's name follows the stored product mode, not the face shown.
 */
const storedProduct = (configuration: DeviceConfiguration | null) => productOfMode(configuration?.productMode);

/** The name of the stored automatic mode, or "未同步" without a stored configuration. */
export function savedModeName(configuration: DeviceConfiguration | null): string {
  if (configuration === null) return '未同步';
  return autoModeNames[configuration.autoMode] ?? otherModeText(configuration.autoMode, storedProduct(configuration));
}

/** The mode choice's placeholder while the stored mode is none of the three choices. */
export function unlistedModeName(configuration: DeviceConfiguration | null): string {
  return otherModeText(configuration?.autoMode ?? null, storedProduct(configuration));
}
