#!/usr/bin/env bash
# Every ELF file the Linux tarball and the .deb ship asks glibc for no symbol version newer than
# Debian 11's (2.31), so both run on Debian 11, Ubuntu 22.04 and every newer system; the file and
# the symbols that ask for more are named.
# Usage: glibc_test.sh DIST_DIR
set -euo pipefail
dist=$(cd "$1" && pwd)
version=$("$(dirname "$0")/../../scripts/version")
oldest=2.31
fail() {
  echo "FAIL: glibc versions: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/tarball" "$scratch/deb"
tar -xzf "$dist/ombrel-$version-linux-x86_64.tar.gz" -C "$scratch/tarball"
dpkg-deb -x "$dist/ombrel_${version}_amd64.deb" "$scratch/deb"

elves=0 newer=""
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  elves=$((elves + 1))
  # objdump -T: "... (GLIBC_2.36) arc4random"; newer than $oldest when it sorts after it.
  asks=$(objdump -T "$file" | awk -v oldest="$oldest" '
    match($0, /\(GLIBC_[0-9.]+\)/) {
      v = substr($0, RSTART + 7, RLENGTH - 8)
      split(v, a, "."); split(oldest, b, ".")
      if (a[1] > b[1] || (a[1] == b[1] && a[2] + 0 > b[2] + 0)) print $NF "@GLIBC_" v
    }' | sort -u | tr '\n' ' ')
  [ -z "$asks" ] || newer+="  ${file#"$scratch/"}: $asks"$'\n'
done < <(find "$scratch" -type f -print0)
[ "$elves" -ge 12 ] || fail "found $elves ELF files, not the 4 programs twice and 4 libraries"
[ -z "$newer" ] || fail "these ask for more than GLIBC_$oldest:"$'\n'"$newer"
echo "ok: the $elves ELF files of the tarball and the .deb ask for glibc $oldest at most"
