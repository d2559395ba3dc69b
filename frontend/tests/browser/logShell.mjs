// A stand-in desktop shell whose log the test writes, for the logs page and the traffic stream.

// Installed before the page's scripts: a desktop shell that answers from `window.__logShell`.
export function installLogShell({ holdFolder = false } = {}) {
  const state = { logs: [], nextId: 1, calls: [], saves: [], pendingSave: null, folderAnswers: [] };
  const at = Date.UTC(2026, 11, 14, 8, 0, 0);
  const add = (direction, level, message, hex = '', command = null) => {
    const id = state.nextId++;
    state.logs.push({ id, timestamp: at + id * 1000, direction, command, hex, message, level });
  };
  const snapshot = () => ({
    connection: { connected: true, simulation: false, port: '/dev/ttyUSB0', baudRate: 115200, address: 5, profile: 'current' },
    logs: structuredClone(state.logs), lastCard: null, stats: { tx: 0, rx: 0, errors: 0 }, simulationCardPresent: true,
    simulationUid: 'E045AFAB', autoMode: null, autoBlock: null, configuration: null,
  });
  const commands = {
    list_ports: () => [],
    get_snapshot: snapshot,
    clear_logs: () => {
      state.logs = [];
      return null;
    },
    log_export_directory: () => {
      if (!holdFolder) return '/home/tester/下载';
      return new Promise((resolve, reject) => state.folderAnswers.push({ resolve, reject }));
    },
    save_log_export: (args) => new Promise((resolve, reject) => {
      state.saves.push(args);
      state.pendingSave = { resolve, reject };
    }),
  };
  const shell = {
    inShell: true,
    invoke(cmd, args) {
      state.calls.push(cmd);
      const command = commands[cmd];
      if (!command) return Promise.reject(`unknown command ${cmd}`);
      try {
        return Promise.resolve(command(args));
      } catch (failure) {
        return Promise.reject(failure);
      }
    },
    isMaximized: () => Promise.resolve(false),
    isFullscreen: () => Promise.resolve(false),
    scaleFactor: () => Promise.resolve(1),
    outerPosition: () => Promise.resolve({ x: 0, y: 0 }),
    setPosition: () => Promise.resolve(),
    startDragging: () => Promise.resolve(),
    minimize: () => Promise.resolve(),
    toggleMaximize: () => Promise.resolve(),
    unminimize: () => Promise.resolve(),
    close: () => Promise.resolve(),
    onResized: () => () => {},
  };
  window.__logShell = {
    state,
    add,
    finishSave(path) {
      state.pendingSave.resolve(path);
      state.pendingSave = null;
    },
    failSave(text) {
      state.pendingSave.reject(text);
      state.pendingSave = null;
    },
    answerFolder(index, folder) {
      state.folderAnswers[index].resolve(folder);
    },
    refuseFolder(index, text) {
      state.folderAnswers[index].reject(text);
    },
  };
  Object.defineProperty(window, '__RX20__', { value: Object.freeze(shell), writable: false });
}

export const logShell = (page, action, ...args) =>
  page.evaluate(([name, values]) => window.__logShell[name](...values), [action, args]);
export const shellState = (page) =>
  page.evaluate(() => {
    const { logs, calls, saves, pendingSave } = window.__logShell.state;
    return { logs, calls, saves, saving: pendingSave !== null };
  });
