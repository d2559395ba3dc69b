import suffixes from '../../../constants/confirmation_suffix.json';

/**
 * The trailing bytes the module requires before it accepts a key, address or automatic-mode
 * change. The native validator reads the same file.
 */
export const confirmationSuffix = Object.freeze({
  loadKeys: Object.freeze([...suffixes.loadKeys]),
  setAddress: Object.freeze([...suffixes.setAddress]),
  setAutoMode: Object.freeze([...suffixes.setAutoMode]),
});
