"""How many threads a large call uses when :func:`orvand.set_num_threads`
has not said: decided for each call, on the calling thread.

- Inside a Dask task, one: Dask runs its own tasks in parallel, one per
  worker thread, and more threads per task would only oversubscribe the
  cores (two workers of two orvand threads on two cores were 10 to 15 %
  slower than one thread each).
- Else the CPUs this process may run on (its CPU affinity, which a
  container, ``taskset`` or a batch scheduler may narrow below the
  machine's count), at most ``OMP_NUM_THREADS`` where that is set (as
  a Dask nanny sets it to 1 for its workers, and as users set it to
  limit every numerical library at once), and in a Dask worker's process
  outside its tasks the worker's share: those CPUs divided by its number
  of threads.
"""

from __future__ import annotations

import contextlib
import os
import sys
import threading
from typing import Iterator, Optional

_state = threading.local()  # .tasks: orvand.dask partitions running on this thread


def _omp_num_threads() -> Optional[int]:
    # "4" or a list per nesting level, "4,2": the first is the outer level's.
    first = os.environ.get("OMP_NUM_THREADS", "").split(",")[0].strip()
    try:
        n = int(first)
    except ValueError:
        return None
    return n if n >= 1 else None


def _cpus() -> int:
    try:
        return len(os.sched_getaffinity(0)) or 1
    except (AttributeError, OSError):  # no affinity on this platform
        return os.cpu_count() or 1


def _dask_worker_threads() -> Optional[int]:
    """None outside a Dask worker, 0 inside one of its tasks, else the
    worker's thread count. Looks only if the program has imported
    distributed itself."""
    worker_module = sys.modules.get("distributed.worker")
    if worker_module is None:
        return None
    if getattr(getattr(worker_module, "thread_state", None), "key", None) is not None:
        return 0  # a task thread of a distributed worker
    try:
        running = worker_module.WORKER_ANY_RUNNING
        threads = sum(w.state.nthreads for w in list(worker_module.Worker._instances) if w.status in running)
    except AttributeError:  # another version of distributed: no share known
        return None
    return threads or None


def in_dask_task() -> bool:
    """True on a thread that runs a Dask task (of orvand.dask, or any on a
    distributed worker)."""
    return getattr(_state, "tasks", 0) > 0 or _dask_worker_threads() == 0


@contextlib.contextmanager
def dask_task() -> Iterator[None]:
    """Marks the calling thread as running a Dask task (orvand.dask's
    partitions, on any scheduler) for the duration."""
    _state.tasks = getattr(_state, "tasks", 0) + 1
    try:
        yield
    finally:
        _state.tasks -= 1


def default_thread_count() -> int:
    """The number of threads a large call on this thread uses by default."""
    if getattr(_state, "tasks", 0) > 0:
        return 1
    worker_threads = _dask_worker_threads()
    if worker_threads == 0:
        return 1
    n = _cpus()
    omp = _omp_num_threads()
    if omp is not None:
        n = min(n, omp)
    if worker_threads:
        n = max(1, n // worker_threads)
    return n
