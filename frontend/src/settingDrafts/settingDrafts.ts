/** Module settings being edited, shared by the workbench and the device page. */
export interface SettingDrafts {
  modeDraft: number;
  blockDraft: number;
  gainDraft: number;
  resetDraft: number;
  addressDraft: number;
}

export const initialSettingDrafts: Readonly<SettingDrafts> = Object.freeze({
  modeDraft: 0,
  blockDraft: 1,
  gainDraft: 4,
  resetDraft: 0,
  addressDraft: 0,
});

/** A stored automatic mode above 2 shows as -1, none of the three choices. */
export function modeDraftOf(autoMode: number): number {
  return autoMode >= 0 && autoMode <= 2 ? autoMode : -1;
}

