#!/usr/bin/env bash
# The OpenGL capture's frames that the browser and Windows lanes hold their own against, made once
# for a given program, data and options and copied from then on: the same capture would otherwise
# run in each lane (about a minute a run here).
# Usage: reference-frames.sh OUT_DIR LINUX_BIN_DIR [OMBREL-CAPTURE OPTIONS...]
#   writes OUT_DIR/at-*.png as `ombrel-capture --png-dir OUT_DIR OPTIONS...` would, from data/
#   beside the program; the frames are kept in LINUX_BIN_DIR/../reference-frames/.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: reference-frames.sh OUT_DIR LINUX_BIN_DIR [OPTIONS...]" >&2
  exit 2
fi
out=$1 bin=$(cd "$2" && pwd)
shift 2
key=$({
  printf '%s\n' "$@"
  cat "$bin/ombrel-capture"
  find -L "$bin/data" -type f -print0 | sort -z | xargs -0 cat
} | sha256sum | cut -c1-16)
kept=$bin/../reference-frames/$key
if [ ! -d "$kept" ]; then
  mkdir -p "$bin/../reference-frames"
  work=$(mktemp -d "$bin/../reference-frames/.making-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  ln -s "$(cd "$bin" && pwd)/data" "$work/data"
  (cd "$work" && nice "$bin/ombrel-capture" --png-dir frames "$@" >capture.log 2>&1) ||
    {
      cat "$work/capture.log" >&2
      exit 1
    }
  # Whole or not at all: a lane stopped half way leaves nothing another one would take.
  mv "$work/frames" "$work/ready" && mv -T "$work/ready" "$kept" 2>/dev/null || [ -d "$kept" ]
  # Frames of programs a day old are of no use any more.
  find "$bin/../reference-frames" -mindepth 1 -maxdepth 1 -mmin +1440 -exec rm -rf {} +
fi
mkdir -p "$out"
cp "$kept"/*.png "$out/"
