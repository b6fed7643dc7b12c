#pragma once
// Every text the protocol engine shows, on one page. Plain texts are
// constants; texts with formatting codes or parts filled in are templates,
// written as the message templates are: "^B" bold, "^C" colour (followed by
// its number), "^O" plain, and "%0:s", "%1:s"... the parts. The protocol's
// own English words ("PING from", "changes mode") are the engine's texts too
// and live here with the Italian ones. Text is UTF-8.
#include <initializer_list>
#include <string>
#include <string_view>

namespace irc_texts {

// Nick refusals while registering (431, 433, 432, 436, 437).
inline constexpr const char* kNickEmpty = "Nick-name vuoto non valido.";
inline constexpr const char* kNickInUse = "Il nick-name specificato è già in uso.";
inline constexpr const char* kNickInvalid = "Nick-name non valido.";
inline constexpr const char* kNickCollision = "Collisione di nick-name.";
inline constexpr const char* kNickUnavailable = "Nick-name provvisoriamente non disponibile.";

// The connection.
inline constexpr const char* kNotConnectedToServer = "*** Non connesso al server!!";
inline constexpr const char* kLineTooLong =
    "*** Il server ha mandato una riga troppo lunga (oltre 64 KiB): riga scartata";
inline constexpr const char* kOutputBacklog =
    "*** Il server non legge più quello che gli mandiamo (oltre 1 MiB in attesa): connessione chiusa";
// The reason the link gives when the server refused its password while
// registering (464, or an ERROR about the password).
inline constexpr const char* kPasswordRefused = "il server ha rifiutato la password (errata o mancante)";
// SASL logins.
inline constexpr const char* kSaslRejected = "account o password non accettati dal server";
inline constexpr const char* kSaslLocked = "l'account è bloccato o il nick appartiene a un altro account";
inline constexpr const char* kSaslTooLong = "i dati di accesso sono troppo lunghi";
inline constexpr const char* kSaslAborted = "accesso interrotto";
inline constexpr const char* kSaslAskedAgain = "il server ha chiesto di nuovo le credenziali";
inline constexpr const char* kSaslNotOffered = "il server non offre l'accesso con account (SASL)";
// The reason the link gives when the user refused a server's certificate.
inline constexpr const char* kCertificateRefused = "certificato del server rifiutato";
inline constexpr const char* kNickTooLong = "*** Il server ha mandato un nick troppo lungo: riga scartata";
inline constexpr const char* kInvalidCommand = "*** Comando non valido!";
// An irc:// or ircs:// link that cannot be read, from the command line or a
// second start of the program.
inline constexpr const char* kUnreadableIrcUrl = "Collegamento IRC non valido: %0:s";
inline constexpr const char* kUnreadableIrcUrls = "%0:s collegamenti IRC non validi, tra cui: %1:s";
inline constexpr const char* kWindowCreationFailed = "Errore durante la creazione della finestra";
// The command interpreter.
inline constexpr const char* kOnlyOperators = "*** Solo gli operatori possono usare questo comando";
inline constexpr const char* kPlayNoFileName = "*** PLAY: Nome del file non valido";
inline constexpr const char* kRetrievingLinks = "Retrieving links...";
inline constexpr const char* kRetrievingChannels = "Retrieving channels...";
inline constexpr const char* kTooManyPlaybacks = "*** PLAY: troppe riproduzioni in corso su questa connessione";
inline constexpr const char* kNestedTooDeep = "*** Comando annidato troppo a fondo: non eseguito";
inline constexpr const char* kTooManyCommands =
    "*** Troppi comandi annidati in una volta: i rimanenti non sono stati eseguiti";
inline constexpr const char* kLineShortened =
    "*** Riga troppo lunga per il server (oltre 512 byte): inviata solo la prima parte";
inline constexpr const char* kLineBreakRefused =
    "*** Riga non inviata al server: contiene un ritorno a capo";
// Answers to other users' CTCP requests and to op and voice requests.
inline constexpr const char* kClientInfoReply = "CLIENTINFO Murmel v1.5b1 - Versione del server supportata: 2.10.2";
inline constexpr const char* kOpGranted = "OP convalidato";
inline constexpr const char* kVoiceGranted = "VOICE convalidato";
inline constexpr const char* kNotAnOperator = "Impossibile eseguire! Non sono OP";
inline constexpr const char* kOpRefused = "OP non convalidato";
inline constexpr const char* kVoiceRefused = "VOICE non convalidato";
// A netsplit or netjoin that does not name its servers.
inline constexpr const char* kUnnamedServer = "?";
// A line of its own that closes a block of replies.
inline constexpr const char* kBlockEnd = "-";

// The questions of the main bar's commands: captions and prompts.
inline constexpr const char* kNickPrompt = "Inserisci lo pseudonimo";
inline constexpr const char* kChangeNickCaption = "Cambia pseudonimo";
inline constexpr const char* kWhoIsCaption = "Chi è ?";
inline constexpr const char* kJoinCaption = "Entra in canale";
inline constexpr const char* kJoinPrompt = "Inserisci il canale";
inline constexpr const char* kQueryCaption = "Chiama";
inline constexpr const char* kConferenceCaption = "Chat audio/video";
inline constexpr const char* kDccChatCaption = "DCC Chat";
inline constexpr const char* kWhiteBoardCaption = "DCC White Board";
inline constexpr const char* kMasterMindCaption = "DCC Game (Master Mind)";
inline constexpr const char* kAwayCaption = "Imposta lo stato di AWAY";
inline constexpr const char* kAwayPrompt = "Messaggio di away";
// Followed by the help file's path and ".".
inline const std::string kHelpMissing = "La guida non è installata: manca il file ";
// Followed by the key's name and ".".
inline const std::string kNoWebAddress =
    "Nessun indirizzo web per questa voce: si imposta nel file Orb.dll, sezione [Web], chiave ";

// A member's tooltip in the nick list, after its nick (and address): the
// services account it is logged in with.
inline const std::string kMemberAccount = "Account: ";

// The captions of a channel's status bar panels, before their values.
inline const std::string kChannelModes = "Stato canale: ";
inline const std::string kOwnModesSeparator = " : ";
inline const std::string kMembers = "Persone: ";
inline const std::string kOps = "Ops: ";
// The first panel of a channel window the user was kicked from.
inline constexpr const char* kNotInChannel = "Non sei nel canale";
// ... and of one whose connection dropped.
inline constexpr const char* kNotConnected = "Non connesso al server";
// The line every window keeps when its connection drops.
inline constexpr const char* kConnectionLostChannel =
    "*** Connessione con il server chiusa: alla prossima connessione si rientra nel canale";
inline constexpr const char* kConnectionLost = "*** Connessione con il server chiusa";

// Why a file cannot be played back (after "etPlayCannotRead").
inline constexpr const char* kFileMissing = "il file non esiste";
inline constexpr const char* kFileIsFolder = "è una cartella";
inline constexpr const char* kFileNotText = "non è un file di testo";
inline constexpr const char* kFileUnreadable = "non si riesce a leggerlo";
inline constexpr const char* kFileTooBig = "è più grande di 16 MiB";
inline constexpr const char* kFileAccessDenied = "accesso negato";
inline constexpr const char* kFileUnopenable = "non si riesce ad aprirlo";

// The timed ban of a channel's popup menu.
inline constexpr const char* kBanTimeCaption = "Tempo di ban";
inline constexpr const char* kBanTimePrompt = "Secondi";
inline constexpr const char* kBanTimeInvalid = "Inserire un valore valido maggiore di 0";

// How lines about a chat offer name it.
inline constexpr const char* kPrivateChatWords = "chat privata";
inline constexpr const char* kConferenceWords = "chat audio/video";
// The notice a refused file offer draws, in colour 5 inside its CTCP quoting.
inline constexpr const char* kBusyNotice = "\x01" "DCC \x03" "5" "Il sistema è occupato, riprovare più tardi" "\x01";

// The who-is panel's idle time before the server told it.
inline constexpr const char* kIdleUnknown = "Non pervenuto";

enum TEngineText : int {
  // The connection, the caption and the status bars.
  etConnectingTo,       // address, port
  etHostName,           // host name
  etLocalIp,            // address
  etDisconnectedFrom,   // network, address, reason
  etCaptionConnected,   // nick (and modes), network, address
  etCaptionOffline,     // network, address
  etPanelConnected,     // nick, network, address, port
  etPanelConnecting,    // network, address
  etPanelOffline,       // network, address
  etNickWithModes,      // nick, modes
  etLag,                // duration
  // Commands of the server and of other users.
  etPingFrom,           // peer
  etPongTo,             // peer
  etNowTalkingIn,       // channel
  etPartReason,         // reason, after the part line
  etAutoBan,            // address
  etAutoOp,             // address
  etAutoVoice,          // address
  etChangesMode,        // nick, modes, channel
  etRejoining,          // channel
  etPingReplyTime,      // duration, after the CTCP reply line
  etInvitedSomeone,     // who invited, who was invited, channel (invite-notify)
  // One line for a whole netsplit or netjoin, in each window concerned.
  etNetsplitOne,        // server, server, nick
  etNetsplitMany,       // server, server, nicks
  etNetjoinOne,         // server, server, nick
  etNetjoinMany,        // server, server, nicks
  etNicksAndOthers,     // the nicks named, how many more
  // Hints in a channel's status bar about what others did to the user.
  etOppedBy,            // nick
  etDeoppedBy,
  etGaveVoice,
  etTookVoice,
  etBannedBy,
  etUnbannedBy,
  etExceptedBy,
  etUnexceptedBy,
  etInvitedBy,
  etUninvitedBy,
  etKickedBy,           // nick, reason
  etKickedOut,          // nick, reason: the line that stays in the window
  etRegistrationTimedOut,  // seconds
  etReconnecting,       // the wait in words, the time of the try
  etConnectCommandInvalid,  // the command's first word
  etPingTimedOut,       // seconds
  // Secure links.
  etPanelSecure,        // the connected panel text
  etSecureVerified,     // subject
  etSecureTrusted,      // why the check failed
  etSecureAcceptedOnce, // why the check failed
  etTrustFileDamaged,   // file
  etTrustFileNotWritten,  // file
  etSaslLoggedIn,       // account
  etSaslFailed,         // why
  etSaslMechanismRefused,  // mechanism, the ones the server takes
  etSaslRequired,       // why the login failed: the reason of a closed link
  etLogPaused,          // log file, why
  etErrorHint,          // error line
  etStrongErrorHint,    // error line
  // Numeric replies.
  etOwnServerModes,     // modes
  etAway,               // nick, message
  etWasInvited,         // nick, channel
  etTopicReply,         // mark, channel, topic
  etTopicSetBy,         // mark, channel, nick, date
  etChannelCreated,     // channel, date
  etDashText,           // text
  etDashPair,           // first, rest
  etDashColon,          // first, rest
  etDashBoldColon,      // first, rest
  etBoldPair,           // first, rest
  etWhoisIs,            // nick, user, host, real name
  etWhowasWas,          // nick, user, host, real name
  etWhoisText,          // nick, text
  etWhoisServer,        // nick, server, description
  etWhoisIdle,          // nick, duration
  etWhoisSignOn,        // nick, date
  etWhoisChannels,      // nick, channels
  etWhoisEnd,           // nick, text
  etIsOnOne,            // nick, network
  etAreOnMany,          // nicks, network
  etUserHost,           // nick, user@host
  etLinksLine,          // indent, server, hub, description
  etListChannel,        // users, channel
  etListTopic,          // topic, after the channel line
  etErrorPair,          // name, text
  etErrorTriple,        // name, text, more
  etDesynch,            // server, after an error line
  etUnhandled,          // command, parameters
  // The command interpreter.
  etOnlyNicksAllowed,   // command, word
  etMsgEcho,            // target, text
  etOpMsgEcho,          // text
  etOpNoticeEcho,       // text
  etWallops,            // operators, members, text
  etNotAChannel,        // word
  etNickTooLong,        // nick, the server's longest
  etPlayCannotRead,     // file, reason
  // What others say to the user.
  etIgnoredChannelMessage,  // nick, channel
  etIgnoredPrivateMessage,  // nick
  etIgnoredAction,          // nick
  etReplySent,              // after an ignore line
  etIgnoredFile,            // file, nick
  etIgnoredChat,            // nick
  etChatOfferTooManyWindows,  // nick, what was offered
  etDccOfferTooManyWaiting,   // nick, what was offered, how many wait
  etDccNameCleaned,           // nick, file name as saved
  etCtcpVersionReply,
  etCtcpUserInfoReply,      // real name, e-mail
  etCtcpUnknown,            // after the request line
  etDccNotImplemented,
  etCtcpReplyUnknown,
  etOpRequestGranted,       // address
  etVoiceRequestGranted,    // address
  etOpRequestRefused,       // channel, address
  etVoiceRequestRefused,    // channel, address
  etCount
};

// The template with the codes expanded.
const std::string& Template(TEngineText text);
// The template filled with the parts.
std::string Text(TEngineText text, std::initializer_list<std::string_view> parts = {});

}  // namespace irc_texts
