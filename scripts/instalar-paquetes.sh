#!/usr/bin/env bash
# Installs every Debian 12 package the program, its tests and its benchmarks need.
set -euo pipefail
PAQUETES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-private-dev libqt6sql6-sqlite libqt6sql6-odbc unixodbc-dev tdsodbc qt6-multimedia-dev
    libhidapi-dev libudev-dev libbenchmark-dev
    libsane-dev sane-utils libfprint-2-dev
    xvfb xauth x11-apps sqlite3 fonts-dejavu-core fonts-liberation
    libsqliteodbc
    libopencv-dev libsqlite3-dev
)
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
