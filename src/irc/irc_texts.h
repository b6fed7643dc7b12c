/*
 * Each text is a plain pointer or a single-character string, so it can be joined with + into a
 * line. Color(4) gives the colour code followed by "4", and Color(12) gives the code followed by
 * "12". The inline variables give every translation unit the same one definition.
 */
#pragma once
// The protocol engine's own texts, as bytes of the Windows-1252 code page,
// and the formatting codes they are built with. Message templates of the
// categories live with the categories.
#include <string>

namespace irc_texts {

inline constexpr char kBoldCode = '\x02';
inline constexpr char kColorCode = '\x03';
inline constexpr char kPlainCode = '\x0F';
// These are one-character strings rather than chars, so they can open a concatenation, as in kBold
// + nick.
inline const std::string kBold(1, kBoldCode);
inline const std::string kPlain(1, kPlainCode);
// The colour code followed by the colour number.
inline std::string Color(int n) { return kColorCode + std::to_string(n); }

// Nick refusals while registering (431, 433, 432, 436, 437).
inline constexpr const char* kNickEmpty = "Nick-name vuoto non valido.";
// A \x escape keeps consuming hex digits, so every byte escape here is followed by a space, a
// non-hex letter or the closing quote. A hex letter placed straight after one would merge into the
// byte.
inline constexpr const char* kNickInUse = "Il nick-name specificato \xE8 gi\xE0 in uso.";
inline constexpr const char* kNickInvalid = "Nick-name non valido.";
inline constexpr const char* kNickCollision = "Collisione di nick-name.";
inline constexpr const char* kNickUnavailable = "Nick-name provvisoriamente non disponibile.";

// The connection.
inline constexpr const char* kConnectingTo = "- Connessione a ";
// Middle pieces carry their own spaces: kConnectingTo ends with one and kOnPort starts with one,
// so a host and a port can go straight between them.
inline constexpr const char* kOnPort = " sulla porta ";
// These labels end at the colon with no space after it.
inline constexpr const char* kHostName = "- Nome host :";
inline constexpr const char* kLocalIp = "- IP locale :";
inline constexpr const char* kDisconnectedFrom = "- Disconnesso da ";
inline constexpr const char* kNotConnectedSuffix = " - non connesso";
inline constexpr const char* kConnectingPanel = "In connessione a ";
inline constexpr const char* kNotConnectedPanel = "Non connesso a ";
inline constexpr const char* kOn = " su ";
inline constexpr const char* kNotConnectedToServer = "*** Non connesso al server!!";
// The size limits are written into the wording itself.
inline constexpr const char* kLineTooLong =
    "*** Il server ha mandato una riga troppo lunga (oltre 64 KiB): riga scartata";
inline constexpr const char* kOutputBacklog =
    "*** Il server non legge pi\xF9 quello che gli mandiamo (oltre 1 MiB in attesa): connessione chiusa";
inline constexpr const char* kNickTooLong = "*** Il server ha mandato un nick troppo lungo: riga scartata";
inline constexpr const char* kInvalidCommand = "*** Comando non valido!";
inline constexpr const char* kWindowCreationFailed = "Errore durante la creazione della finestra";

// Hints in a channel's status bar about what others did to the user.
inline constexpr const char* kOppedBy = "Sei stato oppato da ";
// Texts that end with a space take the nick after them.
inline constexpr const char* kDeoppedBy = "Sei stato deoppato da ";
// Texts that start with a space take the nick before them.
inline constexpr const char* kGaveVoice = " ti ha dato la parola";
inline constexpr const char* kTookVoice = " ti ha preso la parola";
inline constexpr const char* kBannedBy = "Sei stato bannato da ";
inline constexpr const char* kUnbannedBy = "Sei stato sbannato da ";
inline constexpr const char* kExceptedBy = "Ti e' stata data la ban exception da ";
inline constexpr const char* kUnexceptedBy = "Ti e' stata tolta la ban exception da ";
inline constexpr const char* kInvitedBy = "Sei permanentemente invitato da ";
inline constexpr const char* kUninvitedBy = "Non sei pi\xF9 permanentemente invitato da ";
inline constexpr const char* kKickedBy = "Sei stato kickato da ";
inline constexpr const char* kErrorHint = "Errore! ";

// The channel's status bar.
inline constexpr const char* kChannelModes = "Stato canale: ";
inline constexpr const char* kMembers = "Persone: ";
inline constexpr const char* kOps = "Ops: ";

// Replies of the server.
inline constexpr const char* kOwnServerModes = "*** Il tuo MODE sul server \xE8:";
// This text has spaces on both sides, so it goes between a nick and a channel.
inline constexpr const char* kWasInvitedTo = " \xE8 stato invitato su ";
// These two are the verbs IsonLine chooses between: this one for a single nick, kAreOnMany for
// more than one.
inline constexpr const char* kIsOnOne = "\xE8";
inline constexpr const char* kAreOnMany = "sono";
// The whois and whowas pieces start with ": " so that they follow directly after the nick.
inline constexpr const char* kWhoisIs = ": \xE8 ";
inline constexpr const char* kWhowasWas = ": era ";
inline constexpr const char* kWhoisServer = ": sul server ";
inline constexpr const char* kWhoisIdle = ": in idle da ";
inline constexpr const char* kWhoisSignOn = ": connesso da ";
inline constexpr const char* kWhoisChannels = ": sui canali ";
// This opens a bracket that the text itself does not close.
inline constexpr const char* kListChannel = "- Canale[";

}  // namespace irc_texts
