#!/usr/bin/env bash
# A whole desktop session: an ngircd on loopback, the program on a virtual
# X display under a window manager, and two other people (irc_people.py).
# The user joins #piazza from the server window, gives anna voice, answers
# her in the channel and in the private window she opened, goes on typing
# in the channel while an invitation and a file offer come (the keys stay
# in the channel), is kicked and rejoins from the kept window, brings the
# minimised server window back with Alt+1, and closes the main bar. Screenshots of the main bar, the server window, the channel
# window and the query window are saved to OUTPUT_DIR.
# Usage: desktop_session.sh MURMEL_BINARY OUTPUT_DIR
set -euo pipefail
murmel=$(realpath "$1")
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
rm -f "$out"/*.png

for tool in Xvfb xdotool import ngircd python3 openbox; do
  command -v "$tool" >/dev/null || { echo "manca il programma $tool" >&2; exit 1; }
done

work=$(mktemp -d /tmp/murmel-e2e.XXXXXX)
pids=()
failed=1
cleanup() {
  if [ "$failed" = 1 ]; then
    import -display "${DISPLAY:-:0}" -window root "$out/failure.png" 2>/dev/null || true
    echo "--- murmel.log"; tail -n 40 "$work/murmel.log" 2>/dev/null || true
    echo "--- people.log"; tail -n 40 "$work/people.log" 2>/dev/null || true
    echo "--- progress"; cat "$work/progress" 2>/dev/null || true
    echo "--- windows"
    for w in $(xdotool search --name . 2>/dev/null); do echo "$w $(xdotool getwindowname "$w" 2>/dev/null)"; done
    kill -0 "${murmel_pid:-0}" 2>/dev/null && echo "(Murmel è ancora in esecuzione)"
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
start_ngircd "Murmel desktop session" "Benvenuti sul server di prova"

# Xvfb picks a free display itself and writes its number when it is ready.
Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb non è partito" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
unset QT_QPA_PLATFORM
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# Windows mapped before the window manager is up may end up unmanaged.
wm_up=
for _ in $(seq 300); do xdotool get_desktop >/dev/null 2>&1 && { wm_up=1; break; }; sleep 0.1; done
[ -n "$wm_up" ] || { echo "il window manager non è partito" >&2; cat "$work/openbox.log" >&2; exit 1; }

home="$work/home"
mkdir -p "$home"
printf '[Server]\nAddress=127.0.0.1\nPort=%s\n' "$port" >"$home/Orb.dll"
# No favourite channels: the channel list after the message of the day would
# wait for an answer.
printf '[Nets]\nCount=0\n' >"$home/srv.dll"
printf '[Server]\nFirstNick=Murmelino\nSecondNick=Murmelino2\n[Channels]\nOPToolsNoShow=0\n' >"$home/prefs.ini"
"$murmel" --home "$home" >"$work/murmel.log" 2>&1 &
murmel_pid=$!
pids+=($murmel_pid)
python3 "$here/irc_people.py" "$port" "$work/progress" "$work/people.log" Murmelino &
pids+=($!)

progress() {
  for _ in $(seq 900); do
    grep -qx "$1" "$work/progress" 2>/dev/null && return 0
    kill -0 "$murmel_pid" 2>/dev/null || { echo "Murmel è terminato" >&2; return 1; }
    sleep 0.1
  done
  echo "passo \"$1\" mai raggiunto" >&2
  return 1
}
type_into() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
  sleep 0.3
  xdotool type --delay 15 "$2"
  xdotool key Return
}

server=$(window "^Murmelino su ")
progress registered
type_into "$server" "/join #piazza"
channel=$(window "^#piazza - ")
progress joined
type_into "$channel" "/voice anna"
progress voiced
progress talked
query=$(window "^anna - ")
# The private window opened by anna must not have taken the keyboard.
active=
for _ in $(seq 50); do
  active=$(xdotool getactivewindow 2>/dev/null) && break
  sleep 0.1
done
[ "$active" = "$channel" ] || { echo "la finestra privata ha preso la tastiera ($active)" >&2; exit 1; }
type_into "$channel" "Ciao anna, benvenuta!"
progress answered-in-channel
type_into "$query" "grazie del messaggio"
progress answered-privately

# Asserts that the keyboard is still in the channel window.
keyboard_in_channel() {
  local active=
  for _ in $(seq 20); do
    active=$(xdotool getactivewindow 2>/dev/null) && [ "$active" = "$channel" ] && return 0
    sleep 0.1
  done
  echo "$1 ha preso la tastiera ($active)" >&2
  exit 1
}
# An invitation comes while the user types in the channel: the keys and the
# Return that follow go on into the channel, not into "Notifica invito".
type_into "$channel" "pronto per le domande"
progress invited
notice=$(window "^Notifica invito$")
sleep 0.5
keyboard_in_channel "l'invito"
xdotool type --delay 15 "scrivo ancora"
import -window root "$out/invite-while-typing.png"
xdotool key Return
progress typed-through-invite
xdotool windowactivate --sync "$notice" >/dev/null 2>&1 || true
sleep 0.3
xdotool key Escape
# The same for a file offer.
type_into "$channel" "manda il file"
progress offered
offer=$(window "^Conferma DCC file$")
sleep 0.5
keyboard_in_channel "l'offerta di un file"
xdotool type --delay 15 "e ancora"
xdotool key Return
progress typed-through-offer
xdotool windowactivate --sync "$offer" >/dev/null 2>&1 || true
sleep 0.3
xdotool key Escape

# Kicked, the user keeps the window, with the reason, and rejoins from it.
type_into "$channel" "/op bruno"
progress kicked
sleep 1
xdotool search --onlyvisible --name "^#piazza - " >/dev/null || { echo "la finestra del canale è sparita col kick" >&2; exit 1; }
import -window root "$out/kicked.png"
type_into "$channel" "/join"
progress rejoined

# The server window, minimised, comes back with Alt+1, the first window of
# the "Finestre" list.
xdotool windowminimize --sync "$server" 2>/dev/null || xdotool windowminimize "$server"
sleep 0.5
xdotool windowactivate --sync "$channel" >/dev/null 2>&1 || true
xdotool key alt+1
back=
for _ in $(seq 30); do
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$server" ] && { back=1; break; }
  sleep 0.1
done
[ -n "$back" ] || { echo "Alt+1 non ha riportato la finestra del server" >&2; exit 1; }
sleep 0.5

bar=$(window "^Murmel$")
import -window root "$out/desktop.png"
# Each window in front of the others for its own picture.
shoot() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowraise "$1"
  sleep 0.4
  import -window "$1" "$out/$2.png"
}
shoot "$bar" main-bar
shoot "$server" server-window
shoot "$channel" channel-window
shoot "$query" query-window

# Closing the bar says goodbye on the link and ends the program.
eval "$(xdotool getwindowgeometry --shell "$bar")"
xdotool mousemove --window "$bar" $((WIDTH - 12)) 7 click 1
for _ in $(seq 300); do kill -0 "$murmel_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$murmel_pid" 2>/dev/null; then echo "Murmel non è terminato chiudendo la barra" >&2; exit 1; fi
status=0
wait "$murmel_pid" || status=$?
[ "$status" = 0 ] || { echo "Murmel è uscito con $status" >&2; exit 1; }
for _ in $(seq 50); do grep -q ":Murmelino!.* QUIT" "$work/people.log" && break; sleep 0.1; done
grep -q ":Murmelino!.* QUIT" "$work/people.log" || { echo "nessun QUIT alla chiusura" >&2; exit 1; }
if grep -E "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$work/murmel.log"; then exit 1; fi
for shot in desktop main-bar server-window channel-window query-window invite-while-typing kicked; do
  [ -s "$out/$shot.png" ] || { echo "manca $shot.png" >&2; exit 1; }
done
failed=0
echo "sessione completa; schermate in $out"
