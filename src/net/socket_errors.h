#pragma once
// Socket failures are reported with the WinSock numbers and texts that users
// and the program's messages know ("Errore 10061: Connection refused").
#include <string>

// The WinSock number of a POSIX errno; an errno without one is returned as is.
int WinSockCode(int posixErrno);
// The WinSock number of a failed host-name lookup (a getaddrinfo answer;
// `posixErrno` is read for EAI_SYSTEM): 11001 "Host not found" for a name
// that does not exist, 11002 for a name server that did not answer in
// time, 11004 "No Data" for a name without addresses, 11003 otherwise.
int WinSockLookupCode(int gaiError, int posixErrno);
// The description of a WinSock number, "Not a WinSock error" for others.
std::string WinSockDescription(int code);
// "Errore " + code + ": " + description.
std::string SocketErrorMessage(int code);
