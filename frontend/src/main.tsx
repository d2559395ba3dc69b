// Start order: the language module sets the page's language and title first, then the shell
// presence is fixed, then the sound module reads the mute flag, then the first snapshot is asked
// for, and last the application is mounted inside the error boundary.
import './i18n/language';
import './bridge/environment';
import './appearance/sound';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { deviceApi } from './bridge/deviceApi';
import { ErrorBoundary } from './components/ErrorBoundary';
import { App } from './App';
import { startFirstPoll } from './appState/snapshotPolling';
import './styles.css';

const root = document.getElementById('root');
if (root) {
  startFirstPoll(deviceApi.snapshot);
  createRoot(root).render(
    <StrictMode>
      <ErrorBoundary>
        <App />
      </ErrorBoundary>
    </StrictMode>,
  );
}
