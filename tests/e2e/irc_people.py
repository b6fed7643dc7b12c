#!/usr/bin/env python3
"""The other people of the desktop session: anna and bruno connect to the
server, wait for Murmel's user in #piazza, join, and talk to the user in the
channel and privately. Each step they reach is written as a line to the
progress file, so that the session script can wait for it; everything the
server sends them goes to the log."""
import socket
import sys
import time

port, progress_path, log_path, user = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
progress = open(progress_path, "a", buffering=1)
log = open(log_path, "a", buffering=1)


def step(name):
    progress.write(name + "\n")


class Person:
    def __init__(self, nick):
        self.nick = nick
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=60)
        self.buffer = b""
        self.send(f"NICK {nick}")
        self.send(f"USER {nick} 0 * :{nick.capitalize()} di prova")

    def send(self, line):
        self.sock.sendall(line.encode("utf-8") + b"\r\n")

    def lines(self):
        """Lines received so far, waiting at most a second for more."""
        self.sock.settimeout(1)
        try:
            data = self.sock.recv(65536)
        except socket.timeout:
            data = b""
        self.buffer += data
        *complete, self.buffer = self.buffer.split(b"\r\n")
        for raw in complete:
            line = raw.decode("utf-8", "replace")
            log.write(f"{self.nick} <- {line}\n")
            if line.startswith("PING"):
                self.send("PONG" + line[4:])
            yield line

    def wait_for(self, predicate, seconds=90):
        deadline = time.time() + seconds
        while time.time() < deadline:
            for line in self.lines():
                if predicate(line):
                    return line
        raise SystemExit(f"{self.nick}: still waiting after {seconds} s")


anna, bruno = Person("anna"), Person("bruno")
for p in (anna, bruno):
    p.wait_for(lambda l: " 001 " in l)
step("registered")

# Murmel's user creates the channel; the others follow once it is there.
while True:
    anna.send("NAMES #piazza")
    line = anna.wait_for(lambda l: " 353 " in l or " 366 " in l)
    if " 353 " in line and user.lower() in line.lower():
        break
    time.sleep(0.5)
for p in (anna, bruno):
    p.send("JOIN #piazza")
    p.wait_for(lambda l: "JOIN" in l and p.nick in l.split("!")[0])
step("joined")

anna.wait_for(lambda l: " MODE #piazza +v anna" in l)
step("voiced")
anna.send("PRIVMSG #piazza :Ciao a tutti, è bello essere qui!")
bruno.send("PRIVMSG #piazza :Ciao anna")
anna.send(f"PRIVMSG {user} :Ciao, ti scrivo in privato.")
step("talked")

anna.wait_for(lambda l: f"PRIVMSG #piazza :" in l and "benvenuta" in l)
step("answered-in-channel")
anna.wait_for(lambda l: f"PRIVMSG anna :" in l and "grazie" in l)
step("answered-privately")

# Questions from the network while the user types: an invitation, then a
# file offer. What the user types meanwhile must reach the channel.
anna.wait_for(lambda l: "PRIVMSG #piazza :" in l and "pronto" in l)
anna.send(f"INVITE {user} #segreto")
step("invited")
anna.wait_for(lambda l: "PRIVMSG #piazza :" in l and "scrivo ancora" in l)
step("typed-through-invite")
anna.wait_for(lambda l: "PRIVMSG #piazza :" in l and "manda il file" in l)
anna.send(f"PRIVMSG {user} :\x01DCC SEND foto.jpg 2130706433 5999 1000\x01")
step("offered")
anna.wait_for(lambda l: "PRIVMSG #piazza :" in l and "e ancora" in l)
step("typed-through-offer")

# bruno, made operator, kicks the user, who rejoins from the kept window.
bruno.wait_for(lambda l: " MODE #piazza +o bruno" in l)
bruno.send(f"KICK #piazza {user} :fuori per prova")
step("kicked")
bruno.wait_for(lambda l: l.lower().startswith(":" + user.lower() + "!") and " JOIN " in l)
step("rejoined")
# Stay until the session script is done with its screenshots.
while True:
    for p in (anna, bruno):
        list(p.lines())
