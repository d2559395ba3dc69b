// Start order: the language module sets the page's language and title first, then the shell
// presence is fixed, then the sound module reads the mute flag, then the first snapshot is asked
// for and the stored look is put on the root, and last the application (the UI library's renderer,
// the shell and its pages, a script of their own) is loaded and mounted: the first poll waits for
// these few modules only, and the page is never drawn in another look first.
import './i18n/language';
import './bridge/environment';
import './appearance/sound';
import './firstPoll';
import { applyPreferences, loadPreferences } from './appearance/preferences';
import './styles.css';

applyPreferences(loadPreferences());
void import('./mountApp');
