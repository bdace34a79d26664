#!/usr/bin/env bash
# The window and the fullscreen build in a Wayland session with no X server at all: sway's
# headless back end drawn by pixman, without Xwayland. wlroots gives its session a seat even with
# no input device, which SDL 2.26 needs (it crashes on a compositor without one, as weston's
# headless back end is). Each program must come up on SDL's Wayland driver (the compositor lists
# it as an xdg-shell client), draw (grim's screenshot of the output is not black) and end
# cleanly: the window closed by the compositor, the fullscreen build by SIGTERM; the fullscreen
# build takes the whole output.
# Usage: wayland_test.sh WINDOW_PROGRAM FS1080_PROGRAM MAKE_TEST_MP3; OMBREL_TEST_DATA names the
# generated data folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
window_program=$1 fullscreen_program=$2 make_mp3=$3
width=1280 height=720

work=$(mktemp -d)
runtime=$(mktemp -d)
pid=""
compositor=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  [ -n "$compositor" ] && kill "$compositor" 2>/dev/null && wait "$compositor" 2>/dev/null || true
  rm -rf "$work" "$runtime"
}
trap cleanup EXIT
cd "$work"

fail() {
  echo "FAIL: wayland: $*" >&2
  for file in log.txt stderr.txt "$runtime/sway.log"; do
    [ -s "$file" ] || continue
    echo "--- $file:" >&2
    tail -n 20 "$file" >&2
  done
  exit 1
}
. "$here/../support/program-wait.sh"

for tool in sway swaymsg grim python3; do
  command -v "$tool" >/dev/null || fail "no $tool (scripts/deps installs it)"
done

# No X server to fall back on; the session's own runtime folder. sway refuses to run as root, so
# root runs it as nobody, who owns the folder (root's programs may still use its socket).
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
export XDG_RUNTIME_DIR=$runtime SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
as=()
if [ "$(id -u)" = 0 ]; then
  chown nobody "$runtime"
  as=(runuser -u nobody --)
fi
chmod 700 "$runtime"
printf 'xwayland disable\ndefault_border none\noutput HEADLESS-1 mode %dx%d\n' "$width" "$height" >"$runtime/config"
"${as[@]}" env HOME="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway --config "$runtime/config" >"$runtime/sway.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
  socket=$(find "$runtime" -maxdepth 1 -name 'wayland-[0-9]' -print -quit)
  SWAYSOCK=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
  [ -n "$socket" ] && [ -n "$SWAYSOCK" ] && break
  kill -0 "$compositor" 2>/dev/null || fail "sway did not start"
  sleep 0.1
done
[ -n "$socket" ] && [ -n "$SWAYSOCK" ] || fail "sway made no socket within 10 s"
export WAYLAND_DISPLAY=${socket##*/} SWAYSOCK

mkdir -p data
ln -s "$OMBREL_TEST_DATA"/*.bin "$OMBREL_TEST_DATA"/*.dds data/
"$make_mp3" data/music.mp3 60 >/dev/null

# The compositor's view of the window titled Ombrel: "SHELL FULLSCREEN X Y WIDTH HEIGHT", or
# nothing while there is none.
ombrel_node() {
  swaymsg -r -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(node):
    if node.get("name") == "Ombrel" and "shell" in node:
        r = node["rect"]
        print(node["shell"], node.get("fullscreen_mode", 0), r["x"], r["y"], r["width"], r["height"])
        sys.exit()
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' || true
}

# The mean brightness (0-255) of the whole output.
output_brightness() {
  grim -t ppm "$1" && python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
fields = data.split(maxsplit=4)
pixels = fields[4]
print(sum(pixels) // max(len(pixels), 1))' "$1"
}

# Runs PROGRAM until it shows a picture; sets $node to the compositor's view of its window.
start_and_see() {
  local program=$1 name=${1##*/}
  "$program" >stdout.txt 2>stderr.txt &
  pid=$!
  node=""
  local deadline=$((SECONDS + 90)) brightness=0
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$pid" 2>/dev/null || fail "$name ended before it drew"
    node=${node:-$(ombrel_node)}
    if [ -n "$node" ]; then
      brightness=$(output_brightness "$name.ppm")
      [ "$brightness" -gt 8 ] && break
    fi
    sleep 1
  done
  [ -n "$node" ] || fail "$name: no window titled Ombrel on the compositor within 90 s"
  [ "$brightness" -gt 8 ] || fail "$name: the output stays black (mean $brightness)"
  [ "${node%% *}" = xdg_shell ] || fail "$name: the compositor sees a '${node%% *}' client, not xdg_shell"
  echo "$name: on Wayland (xdg_shell), the output's mean brightness $brightness; window $node"
}

expect_clean_exit() {
  wait_for_exit 60
  [ "$rc" = 0 ] || fail "$1: exit code $rc, expected 0"
  [ "$(tail -n 1 log.txt)" = "Exit." ] || fail "$1: the log does not end with Exit."
  if grep -q WARNING log.txt; then fail "$1: warning in the log"; fi
}

start_and_see "$window_program"
swaymsg -q '[title="^Ombrel$"] kill' || fail "swaymsg could not close the window"
expect_clean_exit "the window closed by the compositor"

start_and_see "$fullscreen_program"
read -r _ fullscreen x y w h <<<"$node"
[ "$fullscreen $x $y $w $h" = "1 0 0 $width $height" ] ||
  fail "ombrel-fs1080 does not take the whole ${width}x${height} output: $node"
kill -TERM "$pid"
expect_clean_exit "ombrel-fs1080 ended by SIGTERM"
echo "ok: both programs drew on Wayland with no X server and ended with exit 0 and Exit."
