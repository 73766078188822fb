#!/usr/bin/env bash
# The one entry point for building, running and testing the simulator.
#
#   ./torvan.sh run        install what is missing, build, lay out the tree, start the simulator
#   ./torvan.sh test       install what is missing, build and run every test
#   ./torvan.sh sanitize   the whole test suite under AddressSanitizer and UBSan (build-asan/)
#   ./torvan.sh bench      build and run the benchmarks (build-bench/)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES="qt6-base-dev qt6-svg-dev qt6-multimedia-dev libgtest-dev libgmock-dev libbenchmark-dev libtomlplusplus-dev
cmake g++ make fonts-dseg fonts-dejavu-core xvfb xauth"

install_missing() {
    local missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
}

jobs() { nproc 2>/dev/null || echo 2; }

build() {
    local dir=$1; shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$(jobs)"
}

case "${1:-}" in
run)
    install_missing
    build build -DTORVAN_TESTS=OFF
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
        echo "The simulator needs a display, and none is set (DISPLAY or WAYLAND_DISPLAY)." >&2
        echo "On a machine without one, run it on a virtual X server:" >&2
        echo "    xvfb-run -a -s '-screen 0 1920x1080x24' ./torvan.sh run" >&2
        exit 1
    fi
    cd build/torvan
    exec ../src/app/torvan
    ;;
test)
    install_missing
    build build -DTORVAN_TESTS=ON
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j "$(jobs)" --timeout 300
    ;;
sanitize)
    install_missing
    build build-asan -DTORVAN_TESTS=ON -DTORVAN_SANITIZE=address,undefined
    cd build-asan
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --output-on-failure -j "$(jobs)" --timeout 600
    ;;
bench)
    install_missing
    build build-bench -DTORVAN_BENCH=ON -DTORVAN_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
    echo "Benchmarks on $(jobs) cores ($(uname -m)), Release build, offscreen platform"
    # Each program prints its figures with their ratio and goal; a figure over its goal is
    # reported, and the run goes on to the next program.
    status=0
    QT_QPA_PLATFORM=offscreen build-bench/bench/torvan_bench || status=1
    QT_QPA_PLATFORM=offscreen build-bench/bench/torvan_bench_terminal || status=1
    for extra in build-bench/bench/torvan_bench_*; do
        case "$extra" in */torvan_bench_terminal) continue ;; esac
        [ -x "$extra" ] && { QT_QPA_PLATFORM=offscreen "$extra" || status=1; }
    done
    bench/startup.sh build-bench/bench/bench_bare_first_paint build-bench/bench/bench_first_paint \
        build-bench/torvan 20 || status=1
    exit "$status"
    ;;
*)
    echo "usage: $0 run|test|sanitize|bench" >&2
    exit 2
    ;;
esac
