# Sourced by the desktop tests, which keep their files in $work and the
# processes they start in $pids (their cleanup stops them).

# Starts ngircd on a free loopback port, its configuration, pid file and log
# in $work. Usage: start_ngircd INFO [MOTD]; sets $port.
start_ngircd() {
  local info=$1 motd=${2:-}
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  {
    printf '[Global]\nName = irc.murmel.test\nInfo = %s\nListen = 127.0.0.1\nPorts = %s\n' "$info" "$port"
    printf 'PidFile = %s/ngircd.pid\n' "$work"
    [ -n "$motd" ] && printf 'MotdPhrase = %s\n' "$motd"
    printf 'ServerUID = 65534\nServerGID = 65534\n'
    printf '[Limits]\nMaxNickLength = 30\nMaxConnectionsIP = 0\n'
    printf '[Options]\nPAM = no\nIdent = no\nDNS = no\n'
  } >"$work/ngircd.conf"
  # ngircd drops to nobody, who must still reach its pid file.
  chmod 755 "$work"
  ngircd -n -f "$work/ngircd.conf" >"$work/ngircd.log" 2>&1 &
  pids+=($!)
}

# Waits up to 60 s for a visible window whose title matches (while the
# program $murmel_pid runs); prints its id.
window() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$murmel_pid" 2>/dev/null || { echo "Murmel è terminato" >&2; return 1; }
    sleep 0.1
  done
  echo "finestra \"$1\" mai apparsa" >&2
  return 1
}
