"""Compares the CPU two builds' whole extraction runs cost on one or more SEC
tiers, in one interleaved run: for each tier the builds run in turn (old, new,
old, new, ...), each run a fresh process, and its user plus system seconds are
the operating system's own accounting of that finished process. Printed per
tier: each build's median, and the median of the new/old ratios taken pair by
pair, which holds when a loaded machine's speed drifts during the run.

    python bench/compare_extract_cost.py OLD_BINARY NEW_BINARY TIER [TIER ...] [--threads 1] [--rounds 5]

Each binary is a build of bench/extract_whole_run.cpp (bench_extract_whole_run);
each TIER a workdir made by bench/make_sec_tier.py, a whole tier or one kind's
(--forms 8-K, say). --threads is 1 or 8, the counts the driver runs. One run
of each build first warms the file cache and is not counted. Outputs are not
compared here: bench/compare_extract_outputs.py does that.
"""
import argparse
import os
import statistics
import subprocess


def cpu_seconds(binary, tier, threads):
    env = dict(os.environ, VORMEL_BENCH_SEC_TIER=tier)
    proc = subprocess.Popen([binary, "--benchmark_filter=WholeRun/%d/" % threads], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit("%s failed on %s (exit %d)" % (binary, tier, proc.returncode))
    return usage.ru_utime + usage.ru_stime


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("tiers", nargs="+")
    ap.add_argument("--threads", type=int, choices=(1, 8), default=1)
    ap.add_argument("--rounds", type=int, default=5)
    args = ap.parse_args()
    print("%-28s %10s %10s %10s %s" % ("tier", "old cpu s", "new cpu s", "new/old", "ratio range"))
    for tier in args.tiers:
        cpu_seconds(args.old, tier, args.threads)
        cpu_seconds(args.new, tier, args.threads)
        old, new = [], []
        for _ in range(args.rounds):
            old.append(cpu_seconds(args.old, tier, args.threads))
            new.append(cpu_seconds(args.new, tier, args.threads))
        ratios = [n / o for n, o in zip(new, old)]
        print("%-28s %10.3f %10.3f %10.3f %.3f-%.3f" % (os.path.basename(os.path.normpath(tier)), statistics.median(old),
                                                        statistics.median(new), statistics.median(ratios),
                                                        min(ratios), max(ratios)))


if __name__ == "__main__":
    main()
