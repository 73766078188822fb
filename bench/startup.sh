#!/bin/sh
# startup.sh BARE SIMULATOR TREE [RUNS]
#
# Start-up time and peak memory of the simulator up to the console's first paint, side by
# side with a bare Qt program that shows one widget and quits at its first paint. Both run on
# the offscreen platform RUNS times (20 unless told); the table gives the median wall time and
# the median peak resident set size. Runs alternate between the two programs, so that a change
# in the machine's load falls on both. Exits 1 when the simulator needs more than GOAL times the
# bare program's time or memory (the goal, 1.2, can be given as GOAL).
set -eu

if [ $# -lt 3 ]; then
    echo "usage: $0 BARE SIMULATOR TREE [RUNS]" >&2
    exit 2
fi
# The runs start in the tree, so relative paths are made absolute first.
abspath() {
    case $1 in
    /*) echo "$1" ;;
    *) echo "$PWD/$1" ;;
    esac
}
bare=$(abspath "$1")
sim=$(abspath "$2")
tree=$(abspath "$3")
runs=${4:-20}
goal=${GOAL:-1.2}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
export QT_QPA_PLATFORM=offscreen
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" XDG_CONFIG_HOME="$scratch/home/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

if [ -x /usr/bin/time ]; then have_time=1; else have_time=0; fi

# once NAME PROGRAM ARGS...: one run, its line "microseconds kilobytes" appended to $scratch/NAME.
once() {
    name=$1
    shift
    start=$(date +%s%N)
    if [ "$have_time" = 1 ]; then
        /usr/bin/time -f "%M" -o "$scratch/rss" "$@" >"$scratch/out" 2>"$scratch/err" || {
            echo "$name failed:" >&2
            cat "$scratch/err" >&2
            exit 1
        }
        rss=$(tail -n 1 "$scratch/rss")
    else
        "$@" >"$scratch/out" 2>"$scratch/err" || {
            echo "$name failed:" >&2
            cat "$scratch/err" >&2
            exit 1
        }
        rss=$(sed -n 's/^maxrss_kb //p' "$scratch/out")
    fi
    end=$(date +%s%N)
    echo "$(((end - start) / 1000)) $rss" >>"$scratch/$name"
    if [ "$name" = sim ]; then grep '^qt_us' "$scratch/out" >>"$scratch/where"; fi
}

# median FILE COLUMN
median() {
    cut -d ' ' -f "$2" "$1" | sort -n | awk '{ v[NR] = $1 }
        END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

cd "$tree"
: >"$scratch/bare"
: >"$scratch/sim"
: >"$scratch/where"
i=0
while [ "$i" -lt "$runs" ]; do
    once bare "$bare"
    once sim "$sim"
    i=$((i + 1))
done

bare_us=$(median "$scratch/bare" 1)
sim_us=$(median "$scratch/sim" 1)
bare_kb=$(median "$scratch/bare" 2)
sim_kb=$(median "$scratch/sim" 2)

status=0
awk -v bt="$bare_us" -v st="$sim_us" -v bm="$bare_kb" -v sm="$sim_kb" -v n="$runs" -v g="$goal" 'BEGIN {
    tr = st / bt; mr = sm / bm
    printf "Start-up to first paint, offscreen platform, median of %d runs\n\n", n
    printf "| %-24s | %12s | %14s |\n", "Program", "Wall time ms", "Peak RSS MiB"
    printf "|%s|%s|%s|\n", "--------------------------", "--------------", "----------------"
    printf "| %-24s | %12.1f | %14.1f |\n", "bare Qt widget", bt / 1000, bm / 1024
    printf "| %-24s | %12.1f | %14.1f |\n", "simulator console", st / 1000, sm / 1024
    printf "| %-24s | %11.2fx | %13.2fx |\n", sprintf("ratio (goal <= %.2fx)", g), tr, mr
    printf "\nstart-up %s, memory %s\n", tr <= g ? "within goal" : "OVER GOAL",
           mr <= g ? "within goal" : "OVER GOAL"
    exit (tr <= g && mr <= g) ? 0 : 1
}' || status=$?

# Where the simulator's time goes (medians, microseconds since main).
awk '{ q[NR] = $2; s[NR] = $4; c[NR] = $6; p[NR] = $8 }
    function med(a, n,    i, j, t) {
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END { if (NR) printf "simulator: Qt ready %d us, start-up done %d us, console open %d us, first paint %d us\n",
                  med(q, NR), med(s, NR), med(c, NR), med(p, NR) }' "$scratch/where"

# Idle cost: IDLE_RUNS pairs (3 unless told, 0 skips) of IDLE_SECONDS (10) of the simulator
# left running (HF SSB scanning, NAVTEX printing, SART shown) against the bare program
# repainting a child of the shown window's size every 250 ms. Medians of the CPU seconds.
idle_runs=${IDLE_RUNS:-3}
idle_s=${IDLE_SECONDS:-10}
if [ "$idle_runs" -gt 0 ]; then
    : >"$scratch/idle_sim"
    : >"$scratch/idle_bare"
    i=0
    while [ "$i" -lt "$idle_runs" ]; do
        out=$("$sim" --idle "$idle_s" 2>/dev/null) || { echo "idle run failed" >&2; exit 1; }
        echo "$out" | awk '{ print $2 }' >>"$scratch/idle_sim"
        size=$(echo "$out" | awk '{ print $6, $7 }')
        # shellcheck disable=SC2086
        "$bare" --idle "$idle_s" $size 2>/dev/null | awk '{ print $2 }' >>"$scratch/idle_bare"
        i=$((i + 1))
    done
    awk -v s="$(median "$scratch/idle_sim" 1)" -v b="$(median "$scratch/idle_bare" 1)" \
        -v n="$idle_runs" -v t="$idle_s" 'BEGIN {
        r = b > 0 ? s / b : 0
        printf "\nIdle CPU over %d s (median of %d pairs): simulator %.3f s, bare %.3f s, ratio %.2fx (goal <= 1.20x) %s\n",
               t, n, s, b, r, r <= 1.2 ? "within goal" : "OVER GOAL"
        exit r <= 1.2 ? 0 : 1
    }' || status=1
fi
exit "$status"
