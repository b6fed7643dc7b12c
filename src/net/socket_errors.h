#pragma once
// Socket failures are reported with the WinSock numbers and texts that users
// and the program's messages know ("Errore 10061: Connection refused").
#include <string>

// The WinSock number of a POSIX errno; an errno without one is returned as is.
int WinSockCode(int posixErrno);
// The description of a WinSock number, "Not a WinSock error" for others.
std::string WinSockDescription(int code);
// "Errore " + code + ": " + description.
std::string SocketErrorMessage(int code);
