#!/usr/bin/env bash
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zimbrel-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }

cmake --install "$build" --prefix "$tmp/first" --strip >"$tmp/install.log"
mv "$tmp/first" "$tmp/moved"
p=$tmp/moved
check "bin/zimbrel installed" '[ -x "$p/bin/zimbrel" ]'
check "the library in lib/zimbrel with a versioned name" \
  'ls "$p"/lib/zimbrel/libvalidmanager.so.* >/dev/null 2>&1 && [ -e "$p/lib/zimbrel/libvalidmanager.so" ]'
check "the library's SONAME carries the version" \
  'objdump -p "$p/lib/zimbrel/libvalidmanager.so" | grep -E "SONAME +libvalidmanager\.so\.[0-9]" >/dev/null'
check "the package, archive and atlases under share/zimbrel" \
  '[ -f "$p/share/zimbrel/package/settings.json" ] && [ -f "$p/share/zimbrel/package/ldata" ] && ls "$p"/share/zimbrel/atlases/*.png >/dev/null'
check "no build or source path compiled in" \
  '! grep -aqF -e "$build" -e "$source" "$p/bin/zimbrel" "$p/lib/zimbrel/libvalidmanager.so"'

version=$("$p/bin/zimbrel" --version)
check "--version prints the project's version ($version)" \
  '[ "$version" = "zimbrel $(sed -n "s/^CMAKE_PROJECT_VERSION:STATIC=//p" "$build/CMakeCache.txt")" ]'

out=$(env -u ZIMBREL_PACKAGE -u ZIMBREL_VALIDMANAGER_PATH XDG_STATE_HOME="$tmp/state" ZIMBREL_BLE_TRANSPORT=sim \
      ZIMBREL_AUDIO_DEVICE=null "$p/bin/zimbrel" --headless --seconds 15 --data "$tmp/data" 2>&1) && rc=0 || rc=$?
check "the moved program exits 0 (got $rc)" '[ "$rc" -eq 0 ]'
check "it reaches the sign-in screen" 'grep -q "sign-in screen opened" <<<"$out"'
check "it uses the moved package" 'grep -qF "package $p/share/zimbrel/package" <<<"$out"'
check "it loads the moved library" 'grep -qF "validmanager: loaded $p/lib/zimbrel/libvalidmanager.so" "$tmp/state/zimbrel/zimbrel.log"'
# Control: without its share/ folder the installed program stops with the package error.
mv "$p/share" "$tmp/share-away"
out=$(XDG_STATE_HOME="$tmp/state" "$p/bin/zimbrel" --headless --seconds 15 --data "$tmp/data" 2>&1) && rc=0 || rc=$?
check "wrong take: no share/ folder fails with exit 1 (got $rc)" '[ "$rc" -eq 1 ] && grep -q "package folder" <<<"$out"'
[ $fail -eq 0 ] || { echo "$out"; exit 1; }
echo "1 passed, 0 failed"
