#!/usr/bin/env bash
# Kills wordstrip with SIGKILL at random moments of a batch against the real office, the
# process alone or its whole process group by turns, then checks that no office of it runs
# on, that every output is whole, and that the next run leaves nothing of the dead one.
#   fuzz/stress/kill-wordstrip.sh WORDSTRIP [ROUNDS]
set -uo pipefail
ws=$(realpath "$1"); rounds=${2:-10}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out" "$work/tmp" "$work/ref"
export TMPDIR=$work/tmp
printf '{\\rtf1\\ansi{\\fonttbl\\f0 Times;}\\f0 ' > "$work/in/d.rtf"
for i in $(seq 1 3000); do printf 'Paragraph %d of the book.\\par ' "$i"; done >> "$work/in/d.rtf"
printf '}' >> "$work/in/d.rtf"
for i in $(seq 2 40); do cp "$work/in/d.rtf" "$work/in/d$i.rtf"; done
"$ws" -q -o "$work/ref" "$work/in/d.rtf" || { echo "reference run failed"; exit 1; }
ref=$work/ref/d.txt
survived=0; failures=0; killed=0
offices() { pgrep -f -- "UserInstallation=file://$work/tmp/" | wc -l; }
for round in $(seq 1 "$rounds"); do
    mode=$([ $((round % 2)) = 0 ] && echo group || echo process)
    setsid "$ws" -q -w -o "$work/out" "$work"/in/*.rtf >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 1.5 + r % 400 / 100 }')"
    profiles=$(ls "$work/tmp")
    if [ "$mode" = group ]; then target=-$pid; else target=$pid; fi
    if ! kill -9 -- "$target" 2>/dev/null; then
        wait "$pid" 2>/dev/null
        continue # the batch was over before the kill
    fi
    killed=$((killed + 1))
    wait "$pid" 2>/dev/null
    for _ in $(seq 1 50); do [ "$(offices)" = 0 ] && break; sleep 0.1; done
    bad=""
    [ "$(offices)" = 0 ] || bad+=" office-alive"
    for f in "$work"/out/*.txt; do [ -e "$f" ] && ! cmp -s "$f" "$ref" && bad+=" torn:$(basename "$f")"; done
    # The next run: it must clear what the dead one left.
    "$ws" -q -w -o "$work/out" "$work/in/d.rtf" >/dev/null 2>&1 || bad+=" next-run-failed"
    [ -z "$(ls -A "$work/tmp")" ] || bad+=" tmp:$(ls "$work/tmp" | tr '\n' ' ')"
    ls /tmp | grep -q "_wordstrip_${pid}_" && bad+=" pipe-left"
    for p in $profiles; do
        # The office's single-instance pipe: MD5 of the profile URL in UTF-16, hex without zeros.
        ipc=$(/usr/bin/python3 -c 'import hashlib,sys; print("".join("%x" % b for b in hashlib.md5(sys.argv[1].encode("utf-16-le")).digest()))' "file://$work/tmp/$p")
        [ -e "/tmp/OSL_PIPE_$(id -u)_SingleOfficeIPC_$ipc" ] && bad+=" ipc-pipe-left"
    done
    ls -A "$work/out" | grep -Eq '^(\.~lock\.|lu)' && bad+=" scratch:$(ls -A "$work/out" | grep -E '^(\.~lock\.|lu)')"
    if [ -z "$bad" ]; then survived=$((survived + 1)); else failures=$((failures + 1)); echo "round $round ($mode):$bad"; fi
done
echo "SIGKILLs survived cleanly: $survived of $killed (rounds: $rounds)"
[ "$failures" = 0 ]
