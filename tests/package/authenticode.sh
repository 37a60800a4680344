#!/usr/bin/env bash
# build --replace on a signed Windows executable: the certificate table goes with the appended
# bytes and its directory entry is cleared, so the output is a valid unsigned file that signs
# again (and then still checks), and build says the operator must sign again. The signature is
# made here with a throwaway key and certificate (openssl) by osslsigncode.
# Usage: authenticode.sh TAMSEL_PACK SAMPLE_SKIN PE_IMAGE
set -uo pipefail
pack=$(realpath "$1") sample=$(realpath "$2") image=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-authenticode.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# The certificate table's directory entry (file offset, size) of a PE image.
security_entry() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
optional = pe + 24
plus = struct.unpack_from("<H", data, optional)[0] == 0x20B
print("%d %d" % struct.unpack_from("<II", data, optional + (112 if plus else 96) + 4 * 8))
PY
}

openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -subj /CN=throwaway -days 1 2>/dev/null ||
  { echo "openssl cannot make a certificate"; exit 1; }
osslsigncode sign -certs cert.pem -key key.pem -in "$image" -out signed.exe >/dev/null || { echo "cannot sign"; exit 1; }
[ "$(security_entry signed.exe)" != "0 0" ] || { echo "the signed fixture has no certificate table"; exit 1; }

"$pack" build "$sample" signed.exe -o out.exe --replace >stdout 2>stderr
status=$?
if [ $status != 0 ] || ! grep -qF "the output is unsigned: sign it again" stderr; then
  fail "build --replace on a signed file: status $status"; cat stderr
fi
entry=$(security_entry out.exe)
[ "$entry" = "0 0" ] || fail "the output's certificate entry is \"$entry\", not cleared"
osslsigncode verify -in out.exe >verify.log 2>&1
grep -q "No signature found" verify.log || { fail "the output is not a plain unsigned file:"; cat verify.log; }
"$pack" check out.exe >/dev/null 2>check.log || { fail "the output does not check"; cat check.log; }
# Signed again, it is a valid signed file that the client still reads.
if osslsigncode sign -certs cert.pem -key key.pem -in out.exe -out resigned.exe >sign.log 2>&1; then
  "$pack" check resigned.exe >/dev/null 2>check.log || { fail "the re-signed output does not check"; cat check.log; }
else
  fail "the output cannot be signed again:"; cat sign.log
fi
[ $failures = 0 ] && echo "ok   build --replace makes a signed file a valid unsigned one, and says to sign again"
exit $((failures > 0))
