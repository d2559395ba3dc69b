// Evaluated right after the modules of the start order and before the pages and the UI library's
// renderer: the first snapshot is asked for at once, so that its answer is on its way while the
// rest of the script is evaluated and the page is first drawn.
import { deviceApi } from './bridge/deviceApi';
import { startFirstPoll } from './appState/snapshotPolling';

startFirstPoll(deviceApi.snapshot);
