#!/usr/bin/python3
"""wordstrip with a resident office against the office's own batch conversion.

20 small Word documents to cp1251 text with CR LF, measured side by side in one run: each round
runs, in turn, wordstrip naming a resident office (started once, before the rounds, and warmed
with one conversion), `soffice --convert-to` on all 20 in one invocation with a fresh profile,
and wordstrip starting its own office (the default). CPU time is user + system of the process
and everything it waited for; for the resident office, the office's own CPU during the run is
added (read from /proc before and after). Medians over the rounds. Not a test: run by hand.

    /usr/bin/python3 bench/wordstrip/resident.py [path/to/wordstrip] [rounds]
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WORDSTRIP = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/bin/wordstrip")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 10
SOFFICE = "/usr/lib/libreoffice/program/soffice"
TICK = os.sysconf("SC_CLK_TCK")


def rtf(n):
    """A small document: 30 Cyrillic paragraphs and a comment."""
    def esc(text):
        return "".join(f"\\'{b:02x}" if b >= 0x80 else chr(b) for b in text.encode("cp1251"))
    body = "".join(
        "{\\pard " + esc(f"Документ {n}, абзац {p}: съешь же ещё этих мягких французских булок, да выпей чаю.") + "\\par}\n"
        for p in range(1, 31))
    return ("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Times New Roman;}}\n" + body +
            "{\\pard x{\\*\\atnid A}{\\*\\atnauthor A}\\chatn{\\*\\annotation note}\\par}}\n")


def run(argv, env):
    """Runs argv; returns (cpu seconds of it and its waited-for descendants, wall seconds)."""
    start = time.monotonic()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed ({status}): {' '.join(argv)}")
    return usage.ru_utime + usage.ru_stime, wall


def cpu_of(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / TICK


def processes_mentioning(text):
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/cmdline", "rb") as f:
                if text.encode() in f.read():
                    found.append(int(name))
        except OSError:
            pass
    return found


def main():
    if not os.access(WORDSTRIP, os.X_OK):
        sys.exit(f"no wordstrip at {WORDSTRIP} (build it first)")
    work = tempfile.mkdtemp(prefix="wordstrip-resident-bench-")
    try:
        for sub in ("src", "docs", "tmp", "run"):
            os.makedirs(os.path.join(work, sub))
        os.chmod(os.path.join(work, "run"), 0o700)
        env = {k: v for k, v in os.environ.items() if not k.startswith("WORDSTRIP_")}
        env.update(TMPDIR=os.path.join(work, "tmp"), XDG_RUNTIME_DIR=os.path.join(work, "run"))
        for n in range(1, 21):
            with open(os.path.join(work, "src", f"doc{n:02}.rtf"), "w", encoding="ascii") as f:
                f.write(rtf(n))
        src = sorted(os.path.join(work, "src", f) for f in os.listdir(os.path.join(work, "src")))
        run([WORDSTRIP, "-q", "-f", "doc", "-o", os.path.join(work, "docs")] + src, env)
        docs = sorted(os.path.join(work, "docs", f) for f in os.listdir(os.path.join(work, "docs")))

        started = subprocess.run([WORDSTRIP, "--start-office"], env=env, capture_output=True, text=True, check=True)
        folder = re.match(r"WORDSTRIP_OFFICE='([^']+)'", started.stdout).group(1)
        keeper = int(re.search(r"office-(\d+)-", folder).group(1))
        resident_env = dict(env, WORDSTRIP_OFFICE=folder)

        def out(name):
            path = os.path.join(work, name)
            shutil.rmtree(path, ignore_errors=True)
            os.makedirs(path)
            return path

        def resident():
            office = processes_mentioning(os.path.join(work, "tmp")) + [keeper]
            before = cpu_of(office)
            cpu, wall = run([WORDSTRIP, "-q", "-o", out("out-resident")] + docs, resident_env)
            return cpu + cpu_of(office) - before, wall

        def own():
            return run([WORDSTRIP, "-q", "-o", out("out-own")] + docs, env)

        def soffice():
            profile = os.path.join(work, "profile-lo")
            shutil.rmtree(profile, ignore_errors=True)
            return run([SOFFICE, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                        "--convert-to", "txt:Text (encoded):MS_1251,CRLF", "--outdir", out("out-lo")] + docs, env)

        resident()  # warms the office: its first conversion loads the filters
        results = {"resident": [], "soffice": [], "own": []}
        for _ in range(ROUNDS):
            for name, step in (("resident", resident), ("soffice", soffice), ("own", own)):
                results[name].append(step())

        subprocess.run([WORDSTRIP, "--stop-office", "--office=" + folder], env=env, capture_output=True, check=True)

        same = all(open(os.path.join(work, "out-resident", f), "rb").read() ==
                   open(os.path.join(work, "out-lo", f), "rb").read() for f in os.listdir(os.path.join(work, "out-lo")))
        same = same and sorted(os.listdir(os.path.join(work, "out-resident"))) == sorted(os.listdir(os.path.join(work, "out-lo")))

        med = {k: (statistics.median(c for c, _ in v), statistics.median(w for _, w in v)) for k, v in results.items()}
        peer_cpu, peer_wall = med["soffice"]
        print(f"{ROUNDS} interleaved rounds, 20 small .doc files, medians")
        print("| run | CPU | peer CPU | ratio | wall | peer wall | ratio |")
        print("|---|---:|---:|---:|---:|---:|---:|")
        for key, label in (("resident", "wordstrip, resident office"), ("own", "wordstrip, its own office (default)")):
            cpu, wall = med[key]
            print(f"| {label} | {cpu:.3f} s | {peer_cpu:.3f} s | {cpu / peer_cpu:.2f} | {wall:.3f} s | {peer_wall:.3f} s | {wall / peer_wall:.2f} |")
        print("outputs: " + ("identical" if same else "DIFFER"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
