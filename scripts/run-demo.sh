#!/usr/bin/env bash
# Installs what building and running the program needs (not what only the tests and benchmarks
# use), builds the program, prepares the demo station on first run and starts
# the program on it. Extra arguments go to the program (the responsible person's number).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/instalar-paquetes.sh --programa
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j "$(nproc)" --target trevimo trevimo-estacion
export TREVIMO_ESTACION=${TREVIMO_ESTACION:-$HOME/.local/share/trevimo/estacion}
"$BUILD/trevimo-estacion" "$TREVIMO_ESTACION"
export TREVIMO_RECEPTOR=${TREVIMO_RECEPTOR:-simulado}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD/trevimo" "${@:-1}"
fi
exec "$BUILD/trevimo" "${@:-1}"
