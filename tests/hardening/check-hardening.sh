#!/usr/bin/env bash
# usage: check-hardening.sh APP LIBRARY TEST_LIBRARY HEADER_DIR
# Reads the built app and device library (readelf, nm -D) and fails with the
# reason when a protection is missing. The test variant of the library is the
# negative control of the export check: it has the vmTest* hooks, so it must
# not pass as exporting exactly the C ABI.
set -uo pipefail
app=$1 lib=$2 testlib=$3 headers=$4
fail=0
say() { echo "$*"; }
bad() { echo "FAIL: $*"; fail=1; }

for bin in "$app" "$lib"; do
  name=$(basename "$bin")
  readelf -lW "$bin" | grep GNU_RELRO >/dev/null || bad "$name: no RELRO segment"
  readelf -dW "$bin" | grep -E '\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' >/dev/null ||
    bad "$name: not linked with -z now (partial RELRO)"
  undefined=$(nm -D --undefined-only "$bin" | awk '{print $NF}' | sed 's/@.*//')
  grep -qx '__stack_chk_fail' <<<"$undefined" || bad "$name: no stack protector (__stack_chk_fail unused)"
  grep -Eqx '__[a-z_0-9]+_chk' <<<"$(grep -vx '__stack_chk_fail' <<<"$undefined")" ||
    bad "$name: no FORTIFY checks (__*_chk unused)"
  say "$name: checked"
done

# The C ABI: every function the public headers declare with VM_API, the test
# hooks' header aside.
abi=$(cat "$headers"/vm_*.h | grep -v '^\s*/\?\*' | tr '\n' ' ' | grep -o 'VM_API[^;]*;' |
      grep -v 'vm_test' | sed -E 's/\(.*//; s/.*[ *]([A-Za-z_][A-Za-z_0-9]*)$/\1/' | sort -u)
testhooks=$(grep -o 'VM_API[^;]*;' "$headers/vm_test.h" | sed -E 's/\(.*//; s/.*[ *]([A-Za-z_][A-Za-z_0-9]*)$/\1/' | sort -u)
abi=$(comm -23 <(echo "$abi") <(echo "$testhooks"))
[ "$(wc -l <<<"$abi")" -gt 40 ] || bad "could not read the C ABI from $headers"
exports() { nm -D --defined-only "$1" | awk '{print $NF}' | sed 's/@.*//' | sort -u; }
if ! diff <(echo "$abi") <(exports "$lib") >/tmp/abi-diff.$$; then
  bad "$(basename "$lib") does not export exactly its C ABI (< header only, > exported):"
  cat /tmp/abi-diff.$$
fi
rm -f /tmp/abi-diff.$$
if [ "$(echo "$abi")" = "$(exports "$testlib")" ]; then
  bad "the export check cannot tell the test variant apart from the C ABI"
fi
grep -qx vmTestBLEFlush <(exports "$testlib") || bad "$(basename "$testlib") lacks its test hooks"
[ $fail -eq 0 ] && say "hardening: all checks passed"
exit $fail
