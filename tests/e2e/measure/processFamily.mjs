// Readings of a process and its descendants from /proc, for the by-hand window figures.
import { readFileSync, readdirSync } from 'node:fs';

export const ticksPerSecond = 100;

export const stat = (pid) => readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');

// A thread may end between the listing and the reading; it then has no children to give.
const childrenOf = (pid, task) => {
  try {
    return readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number);
  } catch (error) {
    if (error.code === 'ENOENT' || error.code === 'ESRCH') return [];
    throw error;
  }
};

export function family(pid) {
  const children = readdirSync(`/proc/${pid}/task`).flatMap((task) => childrenOf(pid, task));
  return [pid, ...children.flatMap(family)];
}

export const name = (pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
const rollup = (pid, field) => Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]);
export const pss = (pid) => rollup(pid, 'Pss');
/** The anonymous part of PSS: private memory, which other programs' shared libraries do not dilute. */
export const anonymous = (pid) => rollup(pid, 'Pss_Anon');
/** The PSS of glibc's main heap, where fragmentation shows. */
export function mainHeapPss(pid) {
  const heap = /\[heap\]\n(?:.*\n)*?Pss:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/smaps`, 'utf8'));
  return heap ? Number(heap[1]) : 0;
}
export const rss = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
export const cpuTicks = (pid) => Number(stat(pid)[11]) + Number(stat(pid)[12]);


/** CPU ticks of each thread of a process, by thread id, with the thread's name. */
export function threadTicks(pid) {
  const threads = new Map();
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try {
      const fields = readFileSync(`/proc/${pid}/task/${task}/stat`, 'utf8').split(') ')[1].split(' ');
      threads.set(task, { name: readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim(), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch (error) {
      if (error.code !== 'ENOENT' && error.code !== 'ESRCH') throw error;
    }
  }
  return threads;
}
