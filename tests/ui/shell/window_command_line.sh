#!/bin/sh
# The window program without a display: --help and --version answer, --screenshot draws off
# screen, and a plain start says why it cannot show the window instead of aborting. A display
# variable that is set but empty names no display.
set -eu
trellune=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window keeps its working folder in the user's data folder when started elsewhere.
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

nodisplay "$trellune" --help >"$work/help"
grep -q -- '--screenshot' "$work/help"
grep -q -- '--phone' "$work/help"
nodisplay "$trellune" --version | grep -q '0\.21'
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY= "$trellune" --help >"$work/help-empty"
grep -q -- '--screenshot' "$work/help-empty"

cd "$work"
nodisplay "$trellune" --screenshot shot.png "$demo/menus/mma_ucp_36" 2>/dev/null
head -c 8 shot.png | od -An -tx1 | grep -q '89 50 4e 47'
# What it remembers (the file just opened) is in its own settings file, and nowhere else.
grep -q 'mma_ucp_36' "$work/config/trellune/trellune.conf"
[ "$(ls "$work/config")" = trellune ]
# Started outside a folder with profiles, it works in ~/.local/share/trellune.
[ "$(ls "$work/data")" = trellune ] && [ ! -e "$work/data/trellune/trellune" ]

for empty in "DISPLAY=" "WAYLAND_DISPLAY="; do
  status=0
  nodisplay env "$empty" "$trellune" 2>err || status=$?
  [ "$status" -eq 1 ]
  grep -q 'no display' err
done
echo ok
