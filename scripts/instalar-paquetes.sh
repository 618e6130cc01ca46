#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs.
#   instalar-paquetes.sh             the program, its tests and its benchmarks (run-tests.sh, CI)
#   instalar-paquetes.sh --programa  only what building and running the program needs (run-demo.sh)
set -euo pipefail
# Building and running the program (xvfb and xauth: the demo on a machine without a display;
# qt6-translations-l10n: Qt's own dialogs in Spanish).
PROGRAMA=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc unixodbc-dev tdsodbc qt6-multimedia-dev
    libhidapi-dev libudev-dev libsane-dev libfprint-2-dev libsqlite3-dev qt6-translations-l10n
    xvfb xauth fonts-dejavu-core fonts-liberation
)
# What only the tests and the benchmarks use: the ODBC driver of the SQLite tests, the SANE tools,
# and the references the benchmarks measure against.
PRUEBAS=(
    x11-apps sqlite3 sane-utils libsqliteodbc
    libbenchmark-dev libopencv-dev
)
case "${1:-}" in
    --programa) PAQUETES=("${PROGRAMA[@]}") ;;
    "") PAQUETES=("${PROGRAMA[@]}" "${PRUEBAS[@]}") ;;
    *) echo "uso: $0 [--programa]" >&2; exit 2 ;;
esac
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
faltan=()
for p in "${PAQUETES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ "${#faltan[@]}" -gt 0 ]; then
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${faltan[@]}"
fi
