#!/bin/sh
# The gameserver program end to end: usage and settings refusals with their
# exit codes; a start on a free port printed on the first line; a short load
# run against it; a clean stop on SIGTERM.
# Arguments: the gameserver program, the gameserver-load program, content/.
set -u
server=$1
load=$2
content=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/gameserver-program.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/err" ] && cat "$work/err"; exit 1; }

"$server" --port 70000 >/dev/null 2>"$work/usage"; [ $? -eq 2 ] || fail "a bad port is not a usage error"
grep -q "usage: gameserver" "$work/usage" || fail "no usage line"
mkdir "$work/nokey"
env -u ZEL_REDEEM_SIGN_KEY "$server" --data "$work/data" --content "$work/nokey" >/dev/null 2>"$work/nokey.err"
[ $? -eq 3 ] || fail "a missing signing key is not a settings error"
grep -q "signing key" "$work/nokey.err" || fail "the missing key is not named"
mkdir -p "$work/broken"; echo "{" > "$work/broken/catalog.json"
"$server" --data "$work/broken" --content "$content" >/dev/null 2>"$work/broken.err"
[ $? -eq 3 ] || fail "a broken catalogue is not a settings error"
grep -q "catalog.json" "$work/broken.err" || fail "the broken catalogue is not named"

mkfifo "$work/out"
env -u ZEL_REDEEM_SIGN_KEY "$server" --port 0 --data "$work/data" --content "$content" --quiet >"$work/out" 2>"$work/err" &
pid=$!
exec 3<"$work/out"
read -r line <&3 || fail "no first line"
case "$line" in
  "listening on 127.0.0.1:"*) port=${line#listening on 127.0.0.1:} ;;
  *) fail "first line: $line" ;;
esac
[ "$(stat -c %a "$work/data/admin-token")" = 600 ] || fail "the administrative token is not owner-only"

"$load" --url "http://127.0.0.1:$port" --clients 4 --requests 24 --timeout 60 >"$work/load" 2>&1 || { cat "$work/load"; fail "load run"; }
grep -q "lost: 0" "$work/load" || fail "the load run lost data"

kill -TERM "$pid"
wait "$pid"; code=$?
pid=
[ $code -eq 0 ] || fail "SIGTERM gave exit code $code"
grep -q "stopped by SIGTERM" "$work/err" || fail "no stop line"
echo "ok: port $port"
