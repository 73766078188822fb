#!/bin/sh
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) into
# OUT (default fuzz/out) and, with "run SECONDS", runs each for that long.
set -e
HERE=$(cd "$(dirname "$0")" && pwd)
SRC="$HERE/../src"
OUT=${OUT:-$HERE/out}
mkdir -p "$OUT"
FLAGS="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$SRC $(pkg-config --cflags Qt6Core)"
LIBS="$(pkg-config --libs Qt6Core)"
clang++ $FLAGS "$HERE/fuzz_dialog.cpp" "$SRC/framework/TemplateDlg.cpp" $LIBS -o "$OUT/fuzz_dialog"
clang++ $FLAGS "$HERE/fuzz_menu.cpp" "$SRC/framework/TemplateMenu.cpp" $LIBS -o "$OUT/fuzz_menu"
clang++ $FLAGS "$HERE/fuzz_document.cpp" "$SRC/terminal/DocumentFile.cpp" "$SRC/framework/RecordFile.cpp" \
  "$SRC/platform/Paths.cpp" $LIBS -o "$OUT/fuzz_document"
clang++ $FLAGS "$HERE/fuzz_record.cpp" "$SRC/framework/RecordFile.cpp" "$SRC/platform/Paths.cpp" \
  $LIBS -o "$OUT/fuzz_record"
GUIFLAGS="$FLAGS $(pkg-config --cflags Qt6Gui Qt6Svg)"
GUILIBS="$(pkg-config --libs Qt6Core Qt6Gui Qt6Svg)"
clang++ $GUIFLAGS "$HERE/fuzz_picture.cpp" "$SRC/framework/PanelPicture.cpp" \
  "$SRC/framework/AppContext.cpp" "$SRC/platform/Paths.cpp" $GUILIBS -o "$OUT/fuzz_picture"
clang++ $GUIFLAGS "$HERE/fuzz_picture_file.cpp" "$SRC/framework/PanelPicture.cpp" \
  "$SRC/framework/AppContext.cpp" "$SRC/platform/Paths.cpp" $GUILIBS -o "$OUT/fuzz_picture_file"
clang++ $GUIFLAGS "$HERE/fuzz_helpfile.cpp" "$SRC/platform/HelpFile.cpp" "$SRC/platform/Paths.cpp" \
  $GUILIBS -o "$OUT/fuzz_helpfile"
clang++ $FLAGS "$HERE/fuzz_itu.cpp" $LIBS -o "$OUT/fuzz_itu"
clang++ $FLAGS "$HERE/fuzz_sound.cpp" "$SRC/framework/Sound.cpp" "$SRC/framework/AppContext.cpp" \
  "$SRC/platform/Paths.cpp" $LIBS -o "$OUT/fuzz_sound"
# The traffic hub: the driver's traffic lines, the message checks and the coast station table.
clang++ $FLAGS "$HERE/fuzz_traffic.cpp" "$SRC/traffic/TrafficMessage.cpp" "$SRC/traffic/TrafficHub.cpp" \
  "$SRC/traffic/CoastStations.cpp" $LIBS -o "$OUT/fuzz_traffic"
# DSC reception: arbitrary calls heard by both models.
clang++ $FLAGS "$HERE/fuzz_dsc_reception.cpp" "$SRC/dsc/DscReception.cpp" \
  "$SRC/traffic/TrafficMessage.cpp" "$SRC/traffic/TrafficHub.cpp" $LIBS -o "$OUT/fuzz_dsc_reception"
# The data files of the telex terminals and of the Inmarsat-C terminal; a subsystem's target is
# built once its reader is in the tree.
for sub in satc:SatcData nbdp:NbdpTables satb:SatbData; do
  name=${sub%%:*}
  reader=${sub#*:}
  [ -f "$SRC/$name/$reader.cpp" ] || continue
  clang++ $FLAGS "$HERE/fuzz_$name.cpp" "$SRC/$name/$reader.cpp" "$SRC/framework/RecordFile.cpp" \
    "$SRC/platform/Paths.cpp" $LIBS -o "$OUT/fuzz_$name"
done
# The classroom's documents, checked through the traffic hub's own parser.
if [ -f "$SRC/room/RoomMessage.cpp" ] && [ -f "$SRC/traffic/TrafficMessage.cpp" ]; then
  clang++ $FLAGS "$HERE/fuzz_room.cpp" "$SRC/room/RoomMessage.cpp" "$SRC/traffic/TrafficMessage.cpp" \
    $LIBS -o "$OUT/fuzz_room"
fi
# Exercise files (the TOML library) and exercise journals.
clang++ $FLAGS $(pkg-config --cflags tomlplusplus) "$HERE/fuzz_exercise.cpp" \
  "$SRC/exercise/ExerciseFile.cpp" "$SRC/exercise/ExerciseJournal.cpp" "$SRC/exercise/ExerciseEngine.cpp" \
  $LIBS $(pkg-config --libs tomlplusplus) -o "$OUT/fuzz_exercise"
if [ "$1" = run ]; then
  # AddressSanitizer keeps freed blocks in a quarantine of 256 MB by default and keeps the
  # memory of every size class it has handed out. A reader that makes many short-lived
  # strings of many sizes per input (the help file reader did: one string per line) fills
  # both within a minute and then sits near the RSS limit (428 of 512 MB) without holding
  # any memory of its own. A 16 MB quarantine, with freed memory given back to the system,
  # keeps the RSS limit a measure of the reader's own memory (the help file target now
  # stays near 100 MB).
  export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:allocator_release_to_os_interval_ms=500}"
  for t in dialog menu document record picture picture_file helpfile itu sound satc nbdp satb exercise traffic dsc_reception room; do
    [ -x "$OUT/fuzz_$t" ] || continue
    mkdir -p "$OUT/corpus_$t"
    extra=""
    # No single allocation of the help file reader may exceed a few times its input.
    [ "$t" = helpfile ] && extra="-malloc_limit_mb=32"
    # shellcheck disable=SC2086
    "$OUT/fuzz_$t" -max_total_time="${2:-600}" -rss_limit_mb=512 -max_len=65536 $extra \
      "$OUT/corpus_$t" > "$OUT/fuzz_$t.log" 2>&1 &
  done
  wait
  tail -n 3 "$OUT"/fuzz_*.log
fi
