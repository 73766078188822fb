#!/usr/bin/env bash
# The installed program, from a staged install under a temporary prefix.
#
#   install_test.sh stage    BUILD WORK           cmake --install with DESTDIR into WORK/stage
#   install_test.sh run      BUILD WORK SCRIPT    the installed driver, twice, on an empty
#                                                 user's data folder, then on a changed table
#   install_test.sh desktop  BUILD WORK           desktop-file-validate on the menu entry
#   install_test.sh metainfo BUILD WORK           appstreamcli validate on the metadata
# A validator that is not installed makes its case skip (exit 77) and says so.
set -euo pipefail
mode=$1 build=$2 work=$3
prefix=$work/stage/usr
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$mode" in
stage)
    rm -rf "$work"
    mkdir -p "$work"
    DESTDIR=$work/stage "${CMAKE:-cmake}" --install "$build" --prefix /usr >"$work/install.log"
    # Built for the package, the tree's fonts are links into the font packages' folder under
    # the same root; the staged root takes that folder from this machine.
    if [ -L "$prefix/share/torvan/fonts/d10e.ttf" ] && [ ! -e "$prefix/share/fonts" ]; then
        ln -s /usr/share/fonts "$prefix/share/fonts"
    fi
    [ -f "$prefix/bin/$MODULE_FROM_BIN/libtorvan_sound.so" ] ||
        fail "no sound module where the programs look for it ($MODULE_FROM_BIN)"
    [ -f "$prefix/bin/$DATA_FROM_BIN/data/ITU.dat" ] ||
        fail "no installation tree where the programs look for it ($DATA_FROM_BIN)"
    for f in bin/torvan bin/torvan-drive \
        share/torvan/data/ITU.dat share/torvan/hlp/Torvan.hlp share/torvan/Bmp/Toolbar.bmp \
        share/man/man1/torvan.1.gz share/man/man1/torvan-drive.1.gz; do
        [ -e "$prefix/$f" ] || fail "the install has no $f"
    done
    ;;
run)
    script=$4
    home=$work/home
    rm -rf "$home" "$work/cwd"
    mkdir -p "$home" "$work/cwd"
    export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config
    export QT_QPA_PLATFORM=offscreen
    user=$XDG_DATA_HOME/RUVADUVARED/Torvan
    # Everything under the prefix, with sizes and times, to show that a run writes nothing there.
    listing() { find "$prefix" -printf '%P %y %s %T@\n' | sort; }
    listing >"$work/prefix-before"
    cd "$work/cwd"

    "$prefix/bin/torvan-drive" "$script" >"$work/run1.txt" || fail "first run: $(grep -a expect "$work/run1.txt" | tail -3)"
    for f in "$prefix"/share/torvan/data/*; do
        cmp -s "$f" "$user/data/${f##*/}" || fail "default ${f##*/} not copied to $user/data"
    done
    for d in sat-c nbdp satb; do [ -d "$user/$d" ] || fail "no message folder $d"; done

    # The user changes a table; the next run keeps it and reads it.
    LC_ALL=C sed -i 's/Rogaland Radio/Rogaland Ferry/' "$user/data/nbdp.dat"
    cp "$user/data/nbdp.dat" "$work/changed.dat"
    sed 's/Rogaland Radio/Rogaland Ferry/' "$script" >"$work/changed.txt"
    "$prefix/bin/torvan-drive" "$work/changed.txt" >"$work/run2.txt" || fail "second run did not read the changed table"
    cmp -s "$work/changed.dat" "$user/data/nbdp.dat" || fail "the changed table was overwritten"

    # The program itself finds its tree from anywhere: it is still running with its console
    # when the time is up, where a tree not found would have ended it at once with status 1.
    set +e
    timeout 4 "$prefix/bin/torvan" 2>"$work/program.txt"
    status=$?
    set -e
    [ "$status" -eq 124 ] || fail "the installed program ended with status $status: $(cat "$work/program.txt")"

    listing >"$work/prefix-after"
    diff "$work/prefix-before" "$work/prefix-after" >&2 || fail "a run wrote under the prefix"

    # A data folder that cannot be made stops the program with the reason.
    : >"$home/not-a-folder"
    set +e
    XDG_DATA_HOME=$home/not-a-folder "$prefix/bin/torvan" 2>"$work/refused.txt"
    status=$?
    set -e
    [ "$status" -eq 1 ] || fail "the program started without a data folder (status $status)"
    grep -q "could not be made" "$work/refused.txt" || fail "no reason given: $(cat "$work/refused.txt")"
    ;;
desktop)
    command -v desktop-file-validate >/dev/null ||
        { echo "SKIP: desktop-file-validate is not installed (Debian package desktop-file-utils)"; exit 77; }
    entry=$prefix/share/applications/org.ruvaduvared.Torvan.desktop
    desktop-file-validate "$entry"
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
    for s in 16 22 24 32 48 64 128 256; do
        png=$prefix/share/icons/hicolor/${s}x${s}/apps/$icon.png
        # The PNG header's width, height, bit depth and colour type (6: RGB with alpha).
        header=$(od -An -tu1 -j16 -N10 "$png" 2>/dev/null | tr -s ' ')
        wh="0 0 $((s / 256)) $((s % 256))"
        [ "$header" = " $wh $wh 8 6" ] || fail "icon $png is not $s x $s RGBA:$header"
    done
    ;;
metainfo)
    command -v appstreamcli >/dev/null ||
        { echo "SKIP: appstreamcli is not installed (Debian package appstream)"; exit 77; }
    meta=$prefix/share/metainfo/org.ruvaduvared.Torvan.metainfo.xml
    appstreamcli validate --no-net "$meta"
    launch=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$meta")
    [ -f "$prefix/share/applications/$launch" ] || fail "the launchable $launch is not installed"
    ;;
*)
    echo "usage: $0 stage|run|desktop|metainfo BUILD WORK [SCRIPT]" >&2
    exit 2
    ;;
esac
