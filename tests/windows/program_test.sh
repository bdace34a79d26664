#!/usr/bin/env bash
# End-to-end checks of a Windows program under Wine, run inside the Wine root by scripts/wine:
# start-up failures with their box, runs ended by Escape or by closing the window, placement,
# and the screen while the presentation plays.
# Usage: scripts/wine --run program_test.sh CASE BIN_DIR [ARGS...]
# BIN_DIR holds the programs, bass.dll and data/. Each case works in a folder of its own under
# the current folder and leaves log.txt (and screens) there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case_name=$1 bin=$2
shift 2

if [ "$case_name" = package ]; then
    # BIN_DIR is the unpacked package: the program runs in it, with nothing added.
    cd "$bin"
else
    work=$PWD/$case_name
    rm -rf "$work"
    mkdir -p "$work"
    cd "$work"
    cp "$bin"/*.exe "$bin"/*.dll .
    ln -s "$bin/data" data
fi
pid=""
# A fresh Wine session brings up its services with the first program; a program that shows a box
# at once could lose it to that start (seen about once in five runs), so the session starts first.
timeout 120 wineboot >/dev/null 2>&1 || true

fail() {
    echo "FAIL: $case_name: $*" >&2
    [ -s log.txt ] && { echo "--- log.txt:" >&2; tr -d '\r' <log.txt >&2; }
    [ -s stderr.txt ] && { echo "--- stderr (last lines):" >&2; tail -n 20 stderr.txt >&2; }
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
    exit 1
}

. "$here/../support/program-wait.sh"

start() { wine "$1" >stdout.txt 2>stderr.txt & pid=$!; }

# The log without Windows line ends. (Read whole: a pipe into grep -q could end early.)
log() { tr -d '\r' <log.txt; }
has_line() { grep -q "$1" <<<"$(log)"; }

# Presses Return in the box titled "ERROR" until what closing it leads to has happened (the
# command "$@" succeeds), within 60 s. Wine may replace a new box's X window while it maps it, so
# a key can be lost and a box can be briefly absent without being closed: only the outcome counts.
dismiss_box() {
    local box deadline=$((SECONDS + 60))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || fail "the box did not close on Return (or nothing followed)"
        kill -0 "$pid" 2>/dev/null || fail "the program ended after its box"
        box=$(window_id ERROR)
        if [ -n "$box" ] && viewable "$box"; then
            # Fails when the box closes under the key press.
            xdotool key --window "$box" Return 2>/dev/null || true
        fi
        sleep 0.5
    done
}
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
program_window_shown() {
    local shown
    shown=$(window_id Ombrel)
    [ -n "$shown" ] && viewable "$shown"
}

# The text of the box titled "ERROR" that is open now.
box_text() { wine read-error-box.exe 2>/dev/null | tr -d '\r'; }

# A start-up failure shows one box titled "ERROR" before any program window exists, and the log
# ends with the message.
expect_startup_failure() {
    local program=$1 message=$2
    start "$program"
    wait_for_window ERROR 60
    [ -z "$(window_id Ombrel)" ] || fail "the program's window exists beside the box"
    [ "$(box_text)" = "$message" ] || fail "the box says '$(box_text)'"
    dismiss_box program_ended
    wait_for_exit 1
    [ "$rc" = 1 ] || fail "exit code $rc, expected 1"
    [ "$(log)" = "Starting application...
[ERROR] $message" ] || fail "unexpected log"
}

# A normal run logs "Shutdown..." and ends with "Exit." as the last line, exit code 0 and no
# warning (such as leaked device references), within $1 seconds (default 60).
expect_clean_exit() {
    wait_for_exit "${1:-60}"
    [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
    local text
    text=$(log)
    [ "${text%%$'\n'*}" = "Starting application..." ] || fail "log does not start right"
    has_line '^Shutdown\.\.\.$' || fail "no Shutdown... in the log"
    [ "${text##*$'\n'}" = "Exit." ] || fail "the log does not end with Exit."
    if has_line WARNING; then fail "warning in the log"; fi
    # DXVK names itself on stderr; its absence would mean the run fell back to wined3d.
    if [ "${OMBREL_D3D:-}" = dxvk ] && ! grep -q "DXVK: " stderr.txt; then
        fail "no DXVK in the program's stderr"
    fi
}

# DXGI does not allow a fullscreen swap chain to be released (Wine warns where Windows fails),
# and the swap chain goes with its buffer only when nothing holds that any more.
expect_clean_release() {
    if grep -q "Releasing fullscreen swapchain" stderr.txt; then
        fail "the swap chain was released while fullscreen"
    fi
    if grep -q "still holding back buffer" stderr.txt; then
        fail "the back buffer was still bound when its swap chain was released"
    fi
}

escape() {
    # The window may go with the program before xdotool's key release reaches it.
    xdotool key --window "$window" Escape 2>/dev/null || true
    expect_clean_exit
}

# Until the screen shows the first picture (start-up takes a while on a software GPU), as
# screen-first.xwd.
wait_for_picture() {
    local deadline=$((SECONDS + 120))
    until xwd -root -silent >screen-first.xwd && screen_has_picture screen-first.xwd; do
        [ $SECONDS -lt $deadline ] || fail "no picture within 120 s of the window"
        kill -0 "$pid" 2>/dev/null || fail "the program ended before showing a picture"
        sleep 1
    done
    echo "first picture $((SECONDS - deadline + 120)) s after the window"
}

# Whether the screen shows anything but black: the pixels are the last W*H*4 bytes of the dump.
screen_has_picture() {
    local pixels
    pixels=$(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 * \2/p')
    [ "$(tail -c $((pixels * 4)) "$1" | tr -d '\000' | head -c 1 | wc -c)" = 1 ]
}

case $case_name in
missing-music)
    rm data && mkdir data && ln -s "$bin"/data/*.bin "$bin"/data/*.dds data/
    expect_startup_failure ombrel-window.exe "Failed to open music file."
    ;;
no-sound-device)
    export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv=d"
    expect_startup_failure ombrel-window.exe "Failed to init bass"
    ;;
missing-texture)
    # Reported in a box; the presentation runs on without the image.
    rm data && mkdir data && ln -s "$bin"/data/* data/ && rm data/iron_metallic.dds
    start ombrel-window.exe
    wait_for_window ERROR 60
    [ "$(box_text)" = "Failed to load texture 'data\\iron_metallic.dds'" ] ||
        fail "the box says '$(box_text)'"
    dismiss_box program_window_shown
    wait_for_window Ombrel 1
    sleep 1
    escape
    has_line "^\[ERROR\] Failed to load texture 'data\\\\iron_metallic.dds'$" ||
        fail "no report of the missing texture"
    ;;
truncated-scene)
    # Logged and left out; the presentation runs on without the scene.
    rm data && mkdir data && ln -s "$bin"/data/* data/ && rm data/rings.bin
    head -c 1000 "$bin/data/rings.bin" >data/rings.bin
    start ombrel-window.exe
    wait_for_window Ombrel 60
    sleep 1
    escape
    has_line "^ReadSceneData: the file ends at byte" || fail "no report of the short scene"
    ;;
package)
    start ombrel-window.exe
    wait_for_window Ombrel 60
    sleep 2
    escape
    ;;
natural-end)
    # The whole presentation on the generated music, to its own end at 150 s.
    start ombrel-window.exe
    wait_for_window Ombrel 60
    expect_clean_exit 240
    ;;
escape)
    start ombrel-window.exe
    wait_for_window Ombrel 60
    sleep 2
    xdotool key --window "$window" a # other keys have no effect
    sleep 1
    kill -0 "$pid" || fail "another key ended the program"
    escape
    ;;
alt-f4)
    # Usage: program_test.sh alt-f4 BIN_DIR PROGRAM. The compo rule: Alt-F4 ends the demo at once,
    # as cleanly as Escape. Here the frame in flight and the release of the GPU's objects run on
    # llvmpipe under Wine: 0.7 to 1.4 s on an idle machine, 2.3 to 4.7 s beside two CI runs,
    # hence the wider limit.
    start "$1"
    wait_for_window Ombrel 60
    wait_for_picture
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    pressed=$(date +%s.%N)
    xdotool key alt+F4 2>/dev/null || true
    expect_clean_exit 10
    awk -v from="$pressed" -v to="$(date +%s.%N)" 'BEGIN { printf "ended %.2f s after Alt-F4\n", to - from }'

    expect_clean_release
    ;;
close)
    start ombrel-window.exe
    wait_for_window Ombrel 60
    sleep 2
    # Usage: program_test.sh close BIN_DIR X11_CLOSE (the Linux tool that sends WM_DELETE_WINDOW,
    # as a window manager's close button does; it runs in the root as it is)
    "$1" Ombrel
    expect_clean_exit
    ;;
placement)
    # Usage: program_test.sh placement BIN_DIR PROGRAM X Y W H (the client area on screen)
    export WINEDEBUG=warn+dxgi,warn+d3d
    start "$1"
    wait_for_window Ombrel 60
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$X $Y $WIDTH $HEIGHT" = "$2 $3 $4 $5" ] ||
        fail "client area at $X,$Y size ${WIDTH}x$HEIGHT, expected $2,$3 size $4x$5"
    escape
    expect_clean_release
    ;;
screens)
    # Once the first picture shows (start-up takes a while on a software GPU), screens 6 s apart
    # into Scene01 (16.5 s), the first segment with particles, are pictures and not all alike.
    # No frame binds a texture for output while it is still bound as a program input.
    export WINEDEBUG=warn+d3d
    start ombrel-window.exe
    wait_for_window Ombrel 60
    wait_for_picture
    for second in 6 12 18 24; do
        sleep 6
        kill -0 "$pid" 2>/dev/null || fail "the program ended"
        xwd -root -silent >"screen-$second.xwd"
        screen_has_picture "screen-$second.xwd" || fail "the screen is black $second s after the first picture"
    done
    [ "$(md5sum screen-*.xwd | cut -d' ' -f1 | sort -u | wc -l)" -ge 4 ] ||
        fail "the screens are (nearly) all alike"
    escape
    if grep -q "sets bound resource as render target" stderr.txt; then
        fail "a target was bound for output while still bound as an input"
    fi
    ;;
check-result)
    # Usage: program_test.sh check-result BIN_DIR PROBE: a failed call ends the process with a
    # box naming the call, its result and where it was made, and the result as the exit code.
    start "$1"
    wait_for_window ERROR 60
    text=$(box_text)
    [[ "$text" == "device->CreateBuffer(&desc, nullptr, &buffer) failed (E_INVALIDARG) [tests/windows/CheckResultProbe.cpp, line "[0-9]*"]" ]] ||
        fail "the box says '$text', not which call failed"
    dismiss_box program_ended
    wait_for_exit 1
    [ "$rc" = $((0x57)) ] || fail "exit code $rc, expected 87 (E_INVALIDARG's low byte)"
    [ ! -e log.txt ] || fail "the probe wrote a log"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok: $case_name"
