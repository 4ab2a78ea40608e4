#!/usr/bin/env bash
# Tries the installed program as a user would: a virtual screen with a small
# window manager, keys typed with xdotool, screenshots of the whole screen.
#
#   scripts/xsession.sh start WIDTHxHEIGHT [vlm arguments...]   starts Xvfb, openbox and vlm
#   scripts/xsession.sh keys KEY...                             types keys (xdotool names: Return, alt+h, Tab)
#   scripts/xsession.sh type TEXT                               types a text
#   scripts/xsession.sh shot NAME                               saves build/screens/tour/NAME.png
#   scripts/xsession.sh stop                                    ends the program, the manager and the screen
#
# Needs xvfb, openbox, xdotool, x11-utils and imagemagick (apt-get install).
# The program runs with a home folder of its own (build/xsession/home), so a
# tour never touches the user's settings; remove that folder for a first start.
set -euo pipefail
cd "$(dirname "$0")/.."
state=build/xsession
display=${XSESSION_DISPLAY:-:57}
export DISPLAY=$display

case "${1:-}" in
  start)
    size=${2:?size, e.g. 1366x768}
    shift 2
    mkdir -p "$state" build/screens/tour
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >"$state/openbox.log" 2>&1 &
    echo $! >"$state/openbox.pid"
    # A window mapped before the manager has taken the screen stays unmapped:
    # wait until it announces itself.
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
    sleep 0.3
    mkdir -p "$state/home" "$state/run"
    chmod 700 "$state/run"
    env -u VLMLIB HOME="$PWD/$state/home" XDG_CONFIG_HOME="$PWD/$state/home/.config" \
      XDG_DATA_HOME="$PWD/$state/home/.local/share" XDG_RUNTIME_DIR="$PWD/$state/run" QT_QPA_PLATFORM=xcb \
      build/install/bin/vlm "$@" >"$state/vlm.log" 2>&1 &
    echo $! >"$state/vlm.pid"
    sleep 2
    ;;
  keys)
    shift
    for k in "$@"; do xdotool key --delay 80 "$k"; sleep 0.3; done
    ;;
  type)
    xdotool type --delay 40 "$2"
    sleep 0.3
    ;;
  shot)
    sleep 0.4
    import -window root "build/screens/tour/$2.png"
    ;;
  stop)
    for p in vlm openbox xvfb; do
      if [ -f "$state/$p.pid" ]; then
        pid=$(cat "$state/$p.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        rm -f "$state/$p.pid"
      fi
    done
    ;;
  *)
    sed -n 2,12p "$0"
    exit 2
    ;;
esac
