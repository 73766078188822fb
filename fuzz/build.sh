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
clang++ $FLAGS "$HERE/fuzz_document.cpp" "$SRC/terminal/DocumentFile.cpp" $LIBS -o "$OUT/fuzz_document"
GUIFLAGS="$FLAGS $(pkg-config --cflags Qt6Gui)"
GUILIBS="$(pkg-config --libs Qt6Core Qt6Gui)"
clang++ $GUIFLAGS "$HERE/fuzz_picture.cpp" "$SRC/framework/PanelPicture.cpp" \
  "$SRC/framework/AppContext.cpp" $GUILIBS -o "$OUT/fuzz_picture"
clang++ $FLAGS "$HERE/fuzz_helpfile.cpp" "$SRC/platform/HelpFile.cpp" "$SRC/platform/Paths.cpp" \
  $LIBS -o "$OUT/fuzz_helpfile"
if [ "$1" = run ]; then
  for t in dialog menu document picture helpfile; do
    mkdir -p "$OUT/corpus_$t"
    "$OUT/fuzz_$t" -max_total_time="${2:-600}" -rss_limit_mb=512 -max_len=65536 \
      "$OUT/corpus_$t" > "$OUT/fuzz_$t.log" 2>&1 &
  done
  wait
  tail -n 3 "$OUT"/fuzz_*.log
fi
