# Sourced by the desktop tests: starts ngircd on a free loopback port, with
# its configuration, pid file and log in the test's folder $work, and adds
# its process to the test's $pids, which the test's cleanup stops.
# Usage: start_ngircd INFO [MOTD]; sets $port.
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
