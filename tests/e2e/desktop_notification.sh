#!/usr/bin/env bash
# Private messages while the user works in another program. With no
# notification service on the bus, the first one only opens its window (no
# error, no wait). Then dunst starts on the test's own session bus and the
# next one shows exactly one notification, with the sender and the text
# cleaned of formatting codes, escaped for the markup dunst reads and cut at
# 200 characters; a click on it brings the private window to the front. The program runs on its own virtual display
# under openbox, with trayer's notification area, against ngircd on loopback.
# The tray icon is marked while the message is unread and no longer once the
# click brought Murmel up; a click on the icon hides Murmel's windows and
# another shows them. Screenshots are saved to OUTPUT_DIR. Every process started here is stopped by its id.
# Usage: desktop_notification.sh MURMEL_BINARY OUTPUT_DIR
set -euo pipefail
murmel=$(realpath "$1")
out=$2
mkdir -p "$out"
rm -f "$out"/*.png

for tool in Xvfb xdotool import display ngircd python3 openbox trayer dbus-daemon dunst dunstctl; do
  command -v "$tool" >/dev/null || { echo "manca il programma $tool" >&2; exit 1; }
done

work=$(mktemp -d /tmp/murmel-notify.XXXXXX)
pids=()
failed=1
cleanup() {
  # Whatever happens to the output (a reader that went away), every process
  # still gets stopped.
  set +e
  trap '' PIPE
  if [ "$failed" = 1 ]; then
    import -display "${DISPLAY:-:0}" -window root "$out/failure.png" 2>/dev/null || true
    echo "--- murmel.log"; tail -n 40 "$work/murmel.log" 2>/dev/null || true
    echo "--- dunst.log"; tail -n 40 "$work/dunst.log" 2>/dev/null || true
    echo "--- bob.log"; tail -n 5 "$work/bob.log" 2>/dev/null || true
    echo "--- windows"
    for w in $(xdotool search --name . 2>/dev/null); do echo "$w $(xdotool getwindowname "$w" 2>/dev/null)"; done
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
start_ngircd "Murmel notification test"

# A session bus of the test's own, with no services to start on demand: only
# what the test starts itself is on it.
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --nosyslog --print-address=6 6>"$work/bus.address" \
  >"$work/dbus.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/bus.address" ] && break; sleep 0.1; done
[ -s "$work/bus.address" ] || { echo "il bus di sessione non è partito" >&2; cat "$work/dbus.log" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus.address")

Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb non è partito" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
unset QT_QPA_PLATFORM
openbox >"$work/openbox.log" 2>&1 &
openbox_pid=$!
pids+=($openbox_pid)
wm_up=
for _ in $(seq 300); do
  xdotool get_desktop >/dev/null 2>&1 && { wm_up=1; break; }
  # Once seen under load beside the other desktop tests: openbox could not
  # open the new display and ended. It is started again.
  if ! kill -0 "$openbox_pid" 2>/dev/null; then
    openbox >>"$work/openbox.log" 2>&1 &
    openbox_pid=$!
    pids+=($openbox_pid)
  fi
  sleep 0.1
done
[ -n "$wm_up" ] || { echo "il window manager non è partito" >&2; cat "$work/openbox.log" >&2; exit 1; }
# A notification area for the tray icon, at the bottom-right corner.
trayer --edge bottom --align right --widthtype request --height 28 --SetDockType true --transparent false \
  --tint 0x404040 >"$work/trayer.log" 2>&1 &
pids+=($!)

# Notifications stay until acted upon, so that the screenshot finds them.
cat >"$work/dunstrc" <<CONF
[global]
    width = 420
    height = 300
    origin = top-right
    offset = 10x40
    font = DejaVu Sans 10
    markup = full
    format = "<b>%a</b>: <b>%s</b>\n%b"
    frame_width = 2
    frame_color = "#2a6fb0"
    history_length = 20
    mouse_left_click = do_action, close_current
[urgency_low]
    timeout = 0
[urgency_normal]
    background = "#ffffff"
    foreground = "#202020"
    timeout = 0
[urgency_critical]
    timeout = 0
CONF

home="$work/home"
mkdir -p "$home"
printf '[Server]\nAddress=127.0.0.1\nPort=%s\n' "$port" >"$home/Orb.dll"
printf '[Nets]\nCount=0\n' >"$home/srv.dll"
printf '[Server]\nFirstNick=Murmelino\nSecondNick=Murmelino2\n' >"$home/prefs.ini"
"$murmel" --home "$home" >"$work/murmel.log" 2>&1 &
murmel_pid=$!
pids+=($murmel_pid)

active_is() {
  for _ in $(seq 100); do
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

window "^Murmelino su " >/dev/null
# The user turns to another program.
convert -size 500x300 xc:'#d8d8d8' -fill black -pointsize 20 -annotate +20+40 'Un altro programma' "$work/other.png"
display -title "Altro programma" -geometry +40+300 "$work/other.png" >/dev/null 2>&1 &
pids+=($!)
other=$(window "^Altro programma")
xdotool windowactivate --sync "$other" >/dev/null 2>&1 || true
active_is "$other" || { echo "l'altro programma non è diventato attivo" >&2; exit 1; }

# Another person: connects as NICK, writes TEXT to the user, says so in
# PROGRESS and stays connected, as a partner in a conversation does.
cat >"$work/person.py" <<'PY'
import socket, sys, time
port, log, nick, text, progress = int(sys.argv[1]), open(sys.argv[2], "w"), sys.argv[3], sys.argv[4], sys.argv[5]
s = socket.create_connection(("127.0.0.1", port), timeout=30)
def send(line):
    log.write(">> " + line + "\n"); log.flush()
    s.sendall((line + "\r\n").encode())
buf = b""
def wait_for(word):
    global buf
    deadline = time.time() + 60
    while time.time() < deadline:
        while b"\r\n" in buf:
            line, buf = buf.split(b"\r\n", 1)
            text = line.decode("utf-8", "replace")
            log.write("<< " + text + "\n"); log.flush()
            if text.startswith("PING"):
                send("PONG" + text[4:])
            if word in text.split(" "):
                return text
        buf += s.recv(4096)
    raise SystemExit("nothing like " + word)
send("NICK " + nick); send("USER " + nick + " 0 * :" + nick)
wait_for("001")
# Murmel may still be registering: ask until the server knows it.
while True:
    send("ISON Murmelino")
    if "Murmelino" in wait_for("303"):
        break
    time.sleep(0.3)
send("PRIVMSG Murmelino :" + text)
send("PING :fatto")
wait_for("PONG")
open(progress, "w").write("sent\n")
s.settimeout(None)
while True:
    data = s.recv(4096)
    if not data:
        break
    for line in data.split(b"\r\n"):
        if line.startswith(b"PING"):
            s.sendall(b"PONG" + line[4:] + b"\r\n")
PY
person() {
  python3 "$work/person.py" "$port" "$work/$1.log" "$1" "$2" "$work/$1.progress" &
  pids+=($!)
  for _ in $(seq 600); do [ -s "$work/$1.progress" ] && break; sleep 0.1; done
  [ -s "$work/$1.progress" ] || { echo "$1 non ha scritto" >&2; exit 1; }
}
visible_windows() { xdotool search --onlyvisible --name . 2>/dev/null | sort; }
# How many strongly red pixels the notification area shows: the tray icon's
# mark of unread news is a red dot.
red_in_tray() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$(xdotool search --name '^panel$' | head -n 1)")
  eval "$geometry"
  import -window root "$work/tray.png" 2>/dev/null &&
    convert "$work/tray.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/tray.txt" 2>/dev/null || { echo 0; return; }
  python3 - "$work/tray.txt" <<'PY'
import re, sys
count = 0
for line in open(sys.argv[1]):
    m = re.search(r"\((\d+),(\d+),(\d+)", line.split(":", 1)[-1])
    if m:
        r, g, b = (int(v) for v in m.groups())
        count += r > 180 and g < 90 and b < 90
print(count)
PY
}

# No notification service on the bus yet: carol's message shows in its
# window and nothing else happens (no error box, no wait).
before=$(visible_windows)
person carol "ci sei?"
carol=$(window "^carol - ")
sleep 1
extra=$(comm -13 <(echo "$before") <(visible_windows) | grep -vx "$carol" || true)
[ -z "$extra" ] || { echo "finestre in più senza servizio di notifica: $(for w in $extra; do xdotool getwindowname "$w"; done)" >&2; exit 1; }
active_is "$other" || { echo "la finestra di carol ha preso la tastiera" >&2; exit 1; }

dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do dunstctl is-paused >/dev/null 2>&1 && break; sleep 0.1; done
dunstctl is-paused >/dev/null 2>&1 || { echo "dunst non è partito" >&2; cat "$work/dunst.log" >&2; exit 1; }

# bob writes to the user: formatting codes, markup characters and more than
# 200 characters.
long=$(printf 'parola%.0s ' $(seq 40))
person bob "$(printf '\x02Ciao\x02 \x034,1<b>&</b>\x03 è già ora? ')$long"

query=$(window "^bob - ")
shown=0
for _ in $(seq 100); do
  shown=$(dunstctl count displayed 2>/dev/null || echo 0)
  [ "$shown" -ge 1 ] && break
  sleep 0.1
done
[ "$shown" = 1 ] || { echo "notifiche mostrate: $shown, attesa: 1" >&2; exit 1; }
# The private window opened behind the other program, as it should.
active_is "$other" || { echo "la finestra privata ha preso la tastiera" >&2; exit 1; }
import -window root "$out/notification.png"
# The tray icon carries its red mark while something is unread.
[ "$(red_in_tray)" -gt 10 ] || { echo "l'icona nell'area di notifica non segna le novità" >&2; exit 1; }

# A click on the notification (dunst's left click: its default action, then
# it closes; dunst sits at the top-right corner, 420 pixels wide).
xdotool mousemove 1050 70 click 1
active_is "$query" || { echo "la finestra privata non è venuta in primo piano" >&2; exit 1; }
import -window root "$out/after-click.png"
# The user is back: the mark goes.
for _ in $(seq 50); do [ "$(red_in_tray)" = 0 ] && break; sleep 0.1; done
[ "$(red_in_tray)" = 0 ] || { echo "il segno delle novità è rimasto dopo il ritorno al programma" >&2; exit 1; }

# A click on the tray icon puts Murmel's windows away, another brings them back.
murmel_windows() { xdotool search --onlyvisible --name '^(Murmel|Murmelino su .*|bob - .*|carol - .*)$' 2>/dev/null | wc -l; }
[ "$(murmel_windows)" -ge 4 ] || { echo "finestre di Murmel visibili: $(murmel_windows)" >&2; exit 1; }
tray_click() {
  local geometry x y w h
  geometry=$(xdotool getwindowgeometry --shell "$(xdotool search --name '^panel$' | head -n 1)")
  eval "$geometry"
  xdotool mousemove $((X + WIDTH - 14)) $((Y + HEIGHT / 2)) click 1
}
tray_click
for _ in $(seq 50); do [ "$(murmel_windows)" = 0 ] && break; sleep 0.1; done
[ "$(murmel_windows)" = 0 ] || { echo "finestre ancora visibili dopo il clic sull'icona: $(murmel_windows)" >&2; exit 1; }
import -window root "$out/hidden.png"
# Not so soon that the two clicks make a double click.
sleep 1
tray_click
for _ in $(seq 50); do [ "$(murmel_windows)" -ge 4 ] && break; sleep 0.1; done
[ "$(murmel_windows)" -ge 4 ] || { echo "le finestre non sono tornate: $(murmel_windows)" >&2; exit 1; }

# Exactly one notification, with the sender and the cleaned, cut text; closed
# by the click, it is in dunst's history.
for _ in $(seq 50); do
  [ "$(dunstctl count history 2>/dev/null || echo 0)" -ge 1 ] && break
  sleep 0.1
done
[ "$(dunstctl count displayed)" = 0 ] || { echo "la notifica è ancora mostrata dopo il clic" >&2; exit 1; }
dunstctl history >"$work/history.json"
python3 - "$work/history.json" "$long" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
items = data["data"][0]
def value(item, key): return item[key]["data"]
if len(items) != 1:
    sys.exit("notifiche: %d, attesa: 1: %s" % (len(items), [value(i, "summary") for i in items]))
n = items[0]
summary, body, app = value(n, "summary"), value(n, "body"), value(n, "appname")
print("summary:", summary); print("body:", body); print("appname:", app)
errors = []
if app != "Murmel": errors.append("appname " + app)
if summary != "Messaggio privato da bob": errors.append("summary " + summary)
# dunst keeps the body as received, markup and all: the text arrived escaped.
if not body.startswith("Ciao &lt;b&gt;&amp;&lt;/b&gt; è già ora? parola parola"): errors.append("body " + body)
if any(c in body for c in "\x02\x03\x0f"): errors.append("formatting codes in the body")
plain = body.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")
if not 190 <= len(plain) <= 200 or not plain.endswith("\u2026"): errors.append("length %d" % len(plain))
if errors: sys.exit("; ".join(errors))
PY
failed=0
echo "notifica mostrata una volta, finestra privata in primo piano dopo il clic, icona con e senza novità, finestre nascoste e tornate"
