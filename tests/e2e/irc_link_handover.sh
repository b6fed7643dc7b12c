#!/usr/bin/env bash
# irc:// links and the single program. A program runs against ngircd on
# loopback; a second start with "irc://127.0.0.1:PORT/arrivo" ends at once,
# having handed the link over, and the first joins #arrivo on the
# connection it already has (the server counts one Murmel, not two). A
# start with no link only brings the first up; a start on another home
# folder is a program of its own. The programs run offscreen.
# Usage: irc_link_handover.sh MURMEL_BINARY
set -euo pipefail
murmel=$(realpath "$1")
for tool in ngircd python3; do
  command -v "$tool" >/dev/null || { echo "manca il programma $tool" >&2; exit 1; }
done

work=$(mktemp -d /tmp/murmel-handover.XXXXXX)
pids=()
failed=1
cleanup() {
  set +e
  trap '' PIPE
  if [ "$failed" = 1 ]; then
    echo "--- first.log"; tail -n 30 "$work/first.log" 2>/dev/null
    echo "--- watcher.log"; tail -n 30 "$work/watcher.log" 2>/dev/null
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
start_ngircd "Murmel link test"

for home in first other; do
  mkdir -p "$work/$home"
  printf '[Server]\nNet=Prova\nName=Locale\nAddress=127.0.0.1\nPort=%s\nFirstNick=%s\nSecondNick=%s_\nUserName=pino\n' \
    "$port" "${home^}" "${home^}" >"$work/$home/prefs.ini"
done

# The watcher waits in #arrivo and reports who joins it and how many users
# the server has; it answers on its standard output, one line a question.
cat >"$work/watcher.py" <<'PY'
import socket, sys, time
port = int(sys.argv[1])
for attempt in range(50):
    try:
        s = socket.create_connection(("127.0.0.1", port)); break
    except OSError:
        time.sleep(0.1)
s.sendall(b"NICK Osserva\r\nUSER o 0 * :o\r\n")
buffer = b""
def lines(until, seconds):
    global buffer
    end = time.time() + seconds
    s.settimeout(0.2)
    while time.time() < end:
        try:
            data = s.recv(4096)
            if not data: return None
            buffer += data
        except socket.timeout:
            pass
        while b"\r\n" in buffer:
            line, buffer = buffer.split(b"\r\n", 1)
            text = line.decode("utf-8", "replace")
            print(text, file=sys.stderr, flush=True)
            if text.startswith("PING"): s.sendall(b"PONG" + line[4:] + b"\r\n")
            if until(text): return text
    return None
lines(lambda t: " 001 " in t, 10)
s.sendall(b"JOIN #arrivo\r\n")
lines(lambda t: " 366 " in t, 10)
print("pronto", flush=True)
joined = lines(lambda t: t.startswith(":First!") and "JOIN" in t and "#arrivo" in t, 30)
print("entrato" if joined else "nessuno", flush=True)
s.sendall(b"LUSERS\r\n")
count = lines(lambda t: " 251 " in t, 10)
print(count or "", flush=True)
PY
exec 3< <(python3 "$work/watcher.py" "$port" 2>"$work/watcher.log")
pids+=($!)
read -r -t 20 ready <&3 && [ "$ready" = pronto ] || { echo "the watcher did not get into #arrivo" >&2; exit 1; }

"$murmel" --home "$work/first" >"$work/first.log" 2>&1 &
pids+=($!)
first=$!
# The first program is on the server (its nick answers) before the link comes.
for i in $(seq 1 100); do
  grep -q "First" "$work/ngircd.log" 2>/dev/null && break
  python3 - "$port" <<'PY' && break || sleep 0.2
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.sendall(b"NICK Sonda\r\nUSER s 0 * :s\r\n")
import time; time.sleep(0.5)
s.sendall(b"ISON First\r\n"); time.sleep(0.5)
data = s.recv(65536).decode("utf-8", "replace")
sys.exit(0 if " 303 " in data and "First" in data.split(" 303 ", 1)[1] else 1)
PY
done

timeout 10 "$murmel" --home "$work/first" "irc://127.0.0.1:$port/arrivo" || { echo "the second start did not end by itself" >&2; exit 1; }
read -r -t 40 joined <&3
[ "$joined" = entrato ] || { echo "the running program did not join #arrivo: $joined" >&2; exit 1; }
read -r -t 15 users <&3
# The watcher and one Murmel (and no probe left): "There are 2 users".
case "$users" in
  *"There are 2 users"*) ;;
  *) echo "the server counts another number of users: $users" >&2; exit 1 ;;
esac

# Started again with nothing: it only hands over, and ends.
timeout 10 "$murmel" --home "$work/first" || { echo "a start with no link did not end" >&2; exit 1; }
kill -0 "$first" || { echo "the first program ended" >&2; exit 1; }

# Another home folder is another program, which keeps running.
"$murmel" --home "$work/other" >"$work/other.log" 2>&1 &
other=$!
pids+=($other)
sleep 2
kill -0 "$other" || { echo "a program on another home folder ended: $(tail -n 5 "$work/other.log")" >&2; exit 1; }

failed=0
echo "passed"
