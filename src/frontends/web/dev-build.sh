#!/bin/sh
# TEMPORARY, until the web build of the top-level CMakeLists.txt lands: compiles the game and
# this front end straight with emcc into OUT (default /tmp/gorbin-web-dev), from a native build
# (for Data/ and the built-in pictures) and libpng/zlib built for wasm (WEBDEPS: libpng.a,
# libz.a and the headers of Debian's sources). Delete this file once `gorbin-web` builds there.
#   src/frontends/web/dev-build.sh [NATIVE_BUILD_DIR]   then serve OUT over http.
set -eu
ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
NATIVE=${1:-$ROOT/build}
OUT=${OUT:-/tmp/gorbin-web-dev}
WEBDEPS=${WEBDEPS:-/tmp/webdeps}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$OUT/obj"

# libc++ of emscripten 3.1.6 has no std::to_chars(double): a stand-in for this build only.
cat > "$OUT/to_chars_double.h" <<'H'
#include <charconv>
#include <cstdio>
#include <cstdlib>
namespace std {
inline to_chars_result to_chars(char* first, char* last, double d) {
    char buf[40];
    for (int p = 1; p <= 17; ++p) {
        snprintf(buf, sizeof buf, "%.*g", p, d);
        if (strtod(buf, nullptr) == d) break;
    }
    char* o = first;
    for (const char* c = buf; *c && o < last; ++c) *o++ = *c;
    return {o, errc()};
}
}
H

SOURCES=$(ls "$ROOT"/src/platform/*.cpp "$ROOT"/src/app/*.cpp "$ROOT"/src/screens/*.cpp "$ROOT"/src/playfield/*.cpp \
  "$ROOT"/src/effects/*.cpp "$ROOT"/src/enemies/*.cpp "$ROOT"/src/data/*.cpp "$ROOT"/src/mail/*.cpp \
  "$ROOT"/src/frontends/web/*.cpp "$NATIVE"/tools/data/BuiltinFeatures.cpp)
objectOf() { echo "$OUT/obj/$(echo "$1" | sed "s|$NATIVE/||; s|$ROOT/||; s|/|_|g").o"; }
OBJECTS=""
for src in $SOURCES; do OBJECTS="$OBJECTS $(objectOf "$src")"; done
for src in $SOURCES; do
  obj=$(objectOf "$src")
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$ROOT/src" -name '*.h' -newer "$obj" | head -1)" ]; then
    echo "$src $obj"
  fi
done | xargs -r -P2 -L1 sh -c '
  extra=""
  case "$0" in */Json.cpp) extra="-include '"$OUT"'/to_chars_double.h" ;; esac
  echo "  em++ $0"
  em++ -c -std=c++20 -O2 -fexceptions -I'"$ROOT"'/src -I'"$WEBDEPS"'/libpng-1.6.39 -I'"$WEBDEPS"'/zlib-1.2.13.dfsg \
    "-DGORBIN_VERSION=\"web-dev\"" "-DGORBIN_INSTALLED_FILES=\".\"" $extra "$0" -o "$1"'

# The page's files beside the generated ones; Data/ and the help from the native build.
cp "$ROOT/src/frontends/web/gorbin-page.js" "$ROOT/src/frontends/web/gorbin.css" "$OUT/"
rm -rf "$OUT/help" && cp -r "$NATIVE/help" "$OUT/help"
em++ $OBJECTS "$WEBDEPS/libpng.a" "$WEBDEPS/libz.a" -O2 -fexceptions \
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sMINIFY_HTML=0 \
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8 -sEXPORTED_FUNCTIONS=_malloc,_free \
  --shell-file "$ROOT/src/frontends/web/gorbin-shell.html" \
  --preload-file "$NATIVE/Data@/Data" \
  -o "$OUT/gorbin.html"
ls -la "$OUT"/gorbin.*
