/*
 * Holds the fixed texts the server link shows, kept as byte strings so that their accented letters
 * are written as escapes and do not depend on how the source file is encoded; the three
 * single-byte constants are IRC formatting codes that get spliced into shown lines.
 */
#pragma once
// The server link's own texts, as bytes of the Windows-1252 code page.

namespace link_texts {

// IRC formatting bytes added to lines as plain chars: kBold is placed on both sides of a bold
// stretch, kColor starts a colour code, and kPlain ends every formatting in force.
inline constexpr char kBold = '\x02';
inline constexpr char kColor = '\x03';
inline constexpr char kPlain = '\x0F';

// Texts for the nick-name errors; the trailing number on each is the IRC numeric reply it answers,
// and the entries are not kept in numeric order.
inline constexpr const char* kNickEmpty = "Nick-name vuoto non valido.";                      // 431
inline constexpr const char* kNickInUse = "Il nick-name specificato \xE8 gi\xE0 in uso.";       // 433
inline constexpr const char* kNickInvalid = "Nick-name non valido.";                           // 432
inline constexpr const char* kNickCollision = "Collisione di nick-name.";                      // 436
inline constexpr const char* kNickUnavailable = "Nick-name provvisoriamente non disponibile."; // 437

// Pieces of status lines that get joined at run time with a host, port, address or network, so
// their leading and trailing spaces are part of the result.
inline constexpr const char* kConnectingTo = "- Connessione a ";
inline constexpr const char* kOnPort = " sulla porta ";
inline constexpr const char* kHostName = "- Nome host :";
inline constexpr const char* kLocalIp = "- IP locale :";
inline constexpr const char* kDisconnectedFrom = "- Disconnesso da ";
inline constexpr const char* kNotConnectedSuffix = " - non connesso";
inline constexpr const char* kConnectingPanel = "In connessione a ";
inline constexpr const char* kNotConnectedPanel = "Non connesso a ";
inline constexpr const char* kOn = " su ";
inline constexpr const char* kNotConnectedToServer = "*** Non connesso al server!!";
inline constexpr const char* kLineTooLong =
    "*** Il server ha mandato una riga troppo lunga (oltre 64 KiB): riga scartata";

}  // namespace link_texts
