// Every process a real-window test starts runs in a process group of its own, and the whole group
// is ended: at the test's request, and at the latest when the test file's process exits or is told
// to stop. Programs that WebKitWebDriver starts stay in the driver's group, so they are ended with
// it even when the driver gives up on them.
import { spawn } from 'node:child_process';
import { appendFileSync, readFileSync, readdirSync } from 'node:fs';
import { scaled, sleep } from './timing.mjs';

const groups = new Set();

// Process ids whose process group is `group` and that have not ended.
export function liveMembers(group) {
  const members = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;  // ended meanwhile
    }
    const [state, , pgrp] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(pgrp) === group && !'ZX'.includes(state)) members.push(Number(entry));
  }
  return members;
}

// Every process below `pid` (its children, theirs and so on) that has not ended.
export function descendants(pid) {
  const found = [];
  const visit = (parent) => {
    let tasks;
    try {
      tasks = readdirSync(`/proc/${parent}/task`);
    } catch {
      return;  // ended meanwhile
    }
    for (const task of tasks) {
      let children = '';
      try {
        children = readFileSync(`/proc/${parent}/task/${task}/children`, 'utf8');
      } catch {
        continue;
      }
      for (const child of children.trim().split(/\s+/).filter(Boolean).map(Number)) {
        found.push(child);
        visit(child);
      }
    }
  };
  visit(pid);
  return found.filter((child) => running(child));
}

export const running = (pid) => {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return !'ZX'.includes(stat[stat.lastIndexOf(')') + 2]);
  } catch {
    return false;
  }
};

function signalGroup(group, signal) {
  try {
    process.kill(-group, signal);
  } catch {
    // The group has ended.
  }
}

// Starts `command` as the leader of a new process group, which `endGroup` or the exit of this
// process ends. RX20_E2E_GROUPS names a file that run.sh checks for leftovers afterwards.
export function spawnGroup(command, args, options = {}) {
  const child = spawn(command, args, { ...options, detached: true });
  groups.add(child.pid);
  if (process.env.RX20_E2E_GROUPS) appendFileSync(process.env.RX20_E2E_GROUPS, `${child.pid}\n`);
  return child;
}

// Ends every process of the group that `leader` leads: asks them to stop, then kills what remains.
export async function endGroup(leader) {
  const group = leader.pid;
  signalGroup(group, 'SIGTERM');
  const deadline = performance.now() + scaled(3_000);
  while (liveMembers(group).length > 0 && performance.now() < deadline) await sleep(50);
  signalGroup(group, 'SIGKILL');
  groups.delete(group);
}

function killAll() {
  for (const group of groups) signalGroup(group, 'SIGKILL');
  groups.clear();
}

process.on('exit', killAll);
for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
  process.on(signal, () => {
    console.error(`real-window test stopped by ${signal}; ending the processes it started`);
    killAll();
    process.exit(1);
  });
}
