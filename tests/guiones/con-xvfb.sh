#!/usr/bin/env bash
# Runs a test under an X server of its own. The server chooses a free display itself
# (-displayfd), so tests started side by side never race for one display number, as
# `xvfb-run -a` does when several start at once. Without Xvfb, or if it cannot start within
# 30 seconds, the test fails at once with a message instead of waiting.
set -uo pipefail
if ! command -v Xvfb >/dev/null; then
    echo "con-xvfb: Xvfb is not installed (package xvfb)" >&2
    exit 1
fi
trabajo=$(mktemp -d)
mkfifo "$trabajo/pantalla"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$trabajo/pantalla" 2>"$trabajo/xvfb.log" &
servidor=$!
terminar() {
    kill "$servidor" 2>/dev/null
    wait "$servidor" 2>/dev/null
    rm -rf "$trabajo"
}
trap terminar EXIT
if ! read -r -t 30 numero <"$trabajo/pantalla" || [ -z "$numero" ]; then
    echo "con-xvfb: Xvfb did not start:" >&2
    cat "$trabajo/xvfb.log" >&2
    exit 1
fi
DISPLAY=":$numero" "$@"
