#!/usr/bin/env bash
# Runs a test program in its own Xvfb server with openbox managing the windows, as on a desktop;
# with --tray also a notification area (trayer, an XEmbed tray host) for the tray icon.
# OSTREL_TEST_SCREEN=WxH sets the screen's size (1280x900 unless given).
# usage: run_with_wm.sh [--tray] PROGRAM [ARG...]
set -u
tray=0
[ "${1:-}" = "--tray" ] && { tray=1; shift; }
dir=$(mktemp -d)
trap 'kill ${host:-} ${wm:-} ${xvfb:-} 2>/dev/null; rm -rf "$dir"' EXIT
# Xvfb picks a free display itself and names it when it is ready, so parallel runs never collide.
exec 3>"$dir/display"
Xvfb -displayfd 3 -screen 0 "${OSTREL_TEST_SCREEN:-1280x900}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$dir/display")
openbox >/dev/null 2>&1 &
wm=$!
# The window manager is in charge once it has announced itself on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
if [ $tray = 1 ]; then
    command -v trayer >/dev/null || { echo "trayer is not installed (packages.txt)" >&2; exit 1; }
    # No session bus: Qt then embeds its icon in trayer the XEmbed way. The test waits until the
    # tray has taken the notification area.
    trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
    host=$!
    unset DBUS_SESSION_BUS_ADDRESS
    export OSTREL_TEST_TRAY=trayer
fi
OSTREL_TEST_WINDOW_MANAGER=openbox QT_QPA_PLATFORM=xcb "$@"
