#!/usr/bin/env bash
# The one entry point for building, running and testing the simulator.
#
#   ./torvan.sh run        install what is missing, build, lay out the tree, start the simulator
#   ./torvan.sh test       install what is missing, build and run every test
#   ./torvan.sh sanitize   the whole test suite under AddressSanitizer and UBSan (build-asan/)
#   ./torvan.sh bench      build and run the benchmarks (build-bench/)
#   ./torvan.sh package    build the Debian package (build/package/) and check it with lintian
#   ./torvan.sh classroom  write a classroom broker's configuration, start the broker, then the simulator
#   ./torvan.sh soak       30 seats and the instructor on one broker for 10 minutes, the broker restarted half way
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES="qt6-base-dev qt6-svg-dev qt6-multimedia-dev libgtest-dev libgmock-dev libbenchmark-dev libtomlplusplus-dev
cmake g++ make fonts-dseg fonts-dejavu-core xvfb xauth x11-utils desktop-file-utils appstream
libmosquitto-dev mosquitto pkg-config qtkeychain-qt6-dev"
# What the package command needs besides.
PACKAGE_PACKAGES="dpkg-dev lintian"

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
    # An X display that is set but cannot be opened would end the toolkit with an abort and a
    # text about reinstalling it: say what is wrong instead.
    if [ -n "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
        { [ -z "${QT_QPA_PLATFORM:-}" ] || [ "${QT_QPA_PLATFORM}" = xcb ]; } &&
        command -v xdpyinfo >/dev/null 2>&1 && ! xdpyinfo >/dev/null 2>&1; then
        echo "The display DISPLAY=$DISPLAY is set but cannot be opened: no X server answers" >&2
        echo "there, or it does not let this user in (see xauth)." >&2
        echo "Start the X server, or run the simulator on a virtual one:" >&2
        echo "    xvfb-run -a -s '-screen 0 1920x1080x24' ./torvan.sh run" >&2
        echo "(see \"Two commands\" in README.md)." >&2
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
package)
    PACKAGES="$PACKAGES $PACKAGE_PACKAGES" install_missing
    # The build folder of the other commands, so that a CI run after the tests compiles
    # nothing again (cpack builds every target first). The package's fonts are links to the
    # font packages' files, which it depends on; the binaries are stripped.
    build build -DTORVAN_LINK_SYSTEM_FONTS=ON
    rm -rf build/package
    (cd build && cpack -G DEB)
    deb=$(ls build/package/*.deb)
    echo "Checking $deb with lintian"
    lintian --fail-on error "$deb"
    ;;
soak)
    install_missing
    build build -DTORVAN_TESTS=ON
    build/tests/room/torvan-soak "${TORVAN_SOAK_SEATS:-30}" "${TORVAN_SOAK_SECONDS:-600}"
    ;;
classroom)
    # The instructor's machine: a broker for the room, then the simulator. The room, the
    # address the broker listens on, its port and the seat names come from the environment.
    install_missing
    build build -DTORVAN_TESTS=OFF
    room=${TORVAN_ROOM:-room1}
    address=${TORVAN_LISTEN:-0.0.0.0}
    port=${TORVAN_PORT:-1883}
    # shellcheck disable=SC2086
    seats=${TORVAN_SEATS:-$(printf 'seat%02d ' $(seq 1 12))}
    dir="${XDG_DATA_HOME:-$HOME/.local/share}/RUVADUVARED/Torvan/classroom/$room"
    # shellcheck disable=SC2086
    tools/classroom/broker-setup.sh "$dir" "$room" "$address" "$port" $seats
    echo "Room $room: broker on $address:$port; the seats' passwords are in $dir/seats.txt"
    mosquitto -c "$dir/mosquitto.conf" &
    broker=$!
    trap 'kill "$broker" 2>/dev/null' EXIT
    sleep 1
    kill -0 "$broker" 2>/dev/null || { echo "The broker did not start: see $dir/broker.log" >&2; exit 1; }
    # The instructor connects on the loopback when the broker listens on every address; the
    # program reads its password from seats.txt, so it is on no command line.
    host=$address
    [ "$host" = 0.0.0.0 ] && host=127.0.0.1
    cd build/torvan
    ../src/app/torvan --instructor --host "$host" --port "$port" --room "$room" --seats "$dir/seats.txt"
    ;;
*)
    echo "usage: $0 run|test|sanitize|bench|package|classroom|soak" >&2
    exit 2
    ;;
esac
