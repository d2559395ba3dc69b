// The program's window as the window manager on the test display sees it, and a pointer to use it.
import { execFileSync } from 'node:child_process';
import path from 'node:path';

const x = (command, ...args) => execFileSync(command, args, { encoding: 'utf8' });

// The managed window whose _NET_WM_PID is `pid` (GTK's hidden leader window is not managed).
export function programWindow(pid) {
  const clients = x('xprop', '-root', '_NET_CLIENT_LIST').match(/0x[0-9a-f]+/g) ?? [];
  const ids = clients.filter((id) => x('xprop', '-id', id, '_NET_WM_PID').trim() === `_NET_WM_PID(CARDINAL) = ${pid}`);
  if (ids.length !== 1) throw new Error(`the window manager has ${ids.length} windows of process ${pid}, not one`);
  return ids[0];
}

// The window manager's state of the window of process `pid`.
export const windowState = (pid) => x('xprop', '-id', programWindow(pid), 'WM_STATE', '_NET_WM_STATE');

export const isMinimised = (pid) => windowState(pid).includes('_NET_WM_STATE_HIDDEN');

export function isMaximised(pid) {
  const state = windowState(pid);
  return state.includes('_NET_WM_STATE_MAXIMIZED_VERT') && state.includes('_NET_WM_STATE_MAXIMIZED_HORZ');
}

// The title the window manager shows for the window of process `pid`.
export function windowTitle(pid) {
  const line = x('xprop', '-id', programWindow(pid), '_NET_WM_NAME');
  return JSON.parse(line.slice(line.indexOf('"')));
}

export const activateWindow = (pid) => x('xdotool', 'windowactivate', programWindow(pid));

export const resizeWindow = (pid, width, height) =>
  x('xdotool', 'windowsize', programWindow(pid), String(width), String(height));

// Asks the window manager to maximise ('add') or restore ('remove') the window, as a desktop
// shortcut does.
export const maximiseByDesktop = (pid, action) =>
  x('python3', path.join(import.meta.dirname, 'wm_maximise.py'), programWindow(pid), action);

// Presses the primary button at screen point (px, py), moves by each offset in turn, and releases.
export function pointer(px, py, offsets = []) {
  const steps = offsets.flatMap(([dx, dy]) => ['mousemove', String(px + dx), String(py + dy), 'sleep', '0.1']);
  x('xdotool', 'mousemove', String(px), String(py), 'mousedown', '1', 'sleep', '0.3', ...steps, 'mouseup', '1');
}

// A click of the primary button at screen point (px, py).
export const clickAt = (px, py) => x('xdotool', 'mousemove', String(px), String(py), 'click', '1');

// A picture of the whole display, saved as `file`.
export const screenshot = (file) => x('import', '-window', 'root', file);
