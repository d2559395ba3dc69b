// A stand-in for the desktop shell's script interface, installed before the page's scripts run.
// The tests steer it through `window.__fakeShell`.
export function installFakeShell() {
  const snapshot = () => ({
    connection: {
      connected: state.connected, simulation: false, port: state.port, baudRate: 115200, address: 0, profile: 'current',
    },
    logs: structuredClone(state.logs), lastCard: null, stats: { ...state.stats }, simulationCardPresent: true,
    simulationUid: 'E045AFAB', autoMode: null, autoBlock: null, configuration: null,
  });
  const state = {
    connected: false,
    port: '',
    logs: [],
    stats: { tx: 0, rx: 0, errors: 0 },
    maximized: false,
    calls: [],
    ports: [],
    portsFailure: null,
    /** How long a port listing takes to answer. */
    portsDelayMs: 0,
    snapshotFailure: null,
    windowFailure: null,
    resizeCallbacks: new Set(),
  };
  const windowCall = (name, action) => {
    state.calls.push(name);
    if (state.windowFailure) return Promise.reject(state.windowFailure);
    action?.();
    return Promise.resolve();
  };
  const commands = {
    list_ports: () => {
      if (state.portsFailure) return Promise.reject(state.portsFailure);
      if (state.portsDelayMs === 0) return Promise.resolve(state.ports);
      return new Promise((resolve) => setTimeout(() => resolve(state.ports), state.portsDelayMs));
    },
    get_snapshot: () => (state.snapshotFailure ? Promise.reject(state.snapshotFailure) : Promise.resolve(snapshot())),
    connect_device: ({ config }) => {
      state.connected = true;
      state.port = config.port;
      return Promise.resolve(snapshot().connection);
    },
    disconnect_device: () => {
      state.connected = false;
      return Promise.resolve(null);
    },
  };
  const shell = {
    inShell: true,
    invoke(cmd, args) {
      state.calls.push(cmd);
      const command = commands[cmd];
      return command ? command(args) : Promise.reject(`unknown command ${cmd}`);
    },
    isMaximized: () => Promise.resolve(state.maximized),
    isFullscreen: () => Promise.resolve(false),
    scaleFactor: () => Promise.resolve(1),
    outerPosition: () => Promise.resolve({ x: 0, y: 0 }),
    setPosition: () => windowCall('setPosition'),
    startDragging: () => windowCall('startDragging'),
    minimize: () => windowCall('minimize'),
    toggleMaximize: () => windowCall('toggleMaximize', () => { state.maximized = !state.maximized; }),
    unminimize: () => windowCall('unminimize'),
    close: () => windowCall('close'),
    onResized(callback) {
      state.resizeCallbacks.add(callback);
      return () => state.resizeCallbacks.delete(callback);
    },
  };
  window.__fakeShell = {
    state,
    count: (name) => state.calls.filter((call) => call === name).length,
    resize(maximized) {
      state.maximized = maximized;
      for (const callback of state.resizeCallbacks) callback();
    },
  };
  Object.defineProperty(window, '__RX20__', { value: Object.freeze(shell), writable: false });
}
