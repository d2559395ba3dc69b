// Evaluated right after the modules of the start order and before the application is loaded: the
// first snapshot is asked for at once, so that its answer is on its way while the application's
// script is loaded and the page is first drawn.
import { deviceApi } from './bridge/deviceApi';
import { startFirstPoll } from './appState/snapshotPolling';

startFirstPoll(deviceApi.snapshot);
