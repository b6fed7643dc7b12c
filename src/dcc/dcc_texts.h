#pragma once
// The texts the DCC windows show, in one place, as templates with their
// colour codes; parts go in through FormatPositional ("%0:s" the first), so
// a nick or a file name from the network is never read as a pattern.
namespace dcc_texts {

// The chat window's lines and status.
inline constexpr const char* kConnectedTo = "\x03" "3- Connessione eseguita a\x03" "2 %0:s";  // peer address
inline constexpr const char* kConnected = "\x03" "3- Connessione eseguita.";
inline constexpr const char* kListening = "- In ascolto sulla porta\x03" "2 %0:s\x0F ...";  // port
inline constexpr const char* kConnecting =  // address, port
    "- Connessione all'host\x03" "2 %0:s\x0F sulla porta\x03" "2 %1:s\x0F in corso ...";
inline constexpr const char* kDisconnected = "Disconnesso!";
inline constexpr const char* kError = "Errore: %0:s";  // the socket's message
inline constexpr const char* kNoFreePort = "Errore: nessuna porta libera";
// What the peer says: an action, and an ordinary line (nick, text).
inline constexpr const char* kChatAction = "* \x03" "2%0:s \x0F%1:s";
inline constexpr const char* kChatLine = "<\x03" "2%0:s\x0F> %1:s";

// An offer over a link that runs on IPv6 from a machine without an IPv4
// address: the offer's format can carry nothing else.
inline constexpr const char* kNoIPv4ForOffer =
    "Impossibile offrire la DCC: la connessione al server usa IPv6 e questo computer non ha un indirizzo IPv4 "
    "(le offerte DCC portano solo indirizzi IPv4)";

// The audio/video conference window's status.
inline constexpr const char* kCallStarted = "Chiamata in corso";
inline constexpr const char* kConferenceStarted = "Conferenza in corso";
inline constexpr const char* kConferenceEnded = "Conferenza terminata";
inline constexpr const char* kWaitingForCall = "In attesa della chiamata...";
inline constexpr const char* kCallHandedOver = "Chiamata affidata al programma di conferenza";

// The file windows.
inline constexpr const char* kReceiveSpeed = "Velocità di ricezione: ";
inline constexpr const char* kSendSpeed = "Velocità di trasmissione: ";
inline constexpr const char* kWriteError = "Errore nella creazione o scrittura del file";
inline constexpr const char* kInterrupted = "Trasferimento interrotto!!";
inline constexpr const char* kCannotMeasure = "File inesistente o in uso";
inline constexpr const char* kTooLarge = "Il file è troppo grande: una DCC porta al massimo 4 GB (4294967295 byte)";
inline constexpr const char* kReadError = "Errore nell'apertura del file";
inline constexpr const char* kReceivingFrom = "Ricezione file da %0:s";          // nick
inline constexpr const char* kReceivingProgress = "Ricezione di %0:s [%1:s%%]";  // path, percent
inline constexpr const char* kReceiving = "Ricezione file";
inline constexpr const char* kSendingProgress = "%0:s%% di %1:s trasmesso a %2:s";  // percent, file, nick
inline constexpr const char* kSendingTo = "Trasmissione file a %0:s";            // nick
inline constexpr const char* kTimeLeft = "%0:s alla fine del processo";          // duration

}  // namespace dcc_texts
