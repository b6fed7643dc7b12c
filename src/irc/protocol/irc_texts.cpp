/*
 * Turns each engine text id into a display template and fills it with positional arguments. A
 * constexpr table pairs every id with its raw text. Compile-time checks make its size and its
 * order match the enum, so a row's position is its id. On first use, every row is run through
 * ExpandCodeMarkers into a static array indexed by the enum value. Template hands out an entry of
 * that array, and Text fills its numbered "%n:s" slots through FormatPositional.
 */
#include "irc/protocol/irc_texts.h"

#include <array>

#include "text/formatting.h"
#include "text/positional_format.h"

namespace irc_texts {

namespace {

// One row of the table: the id and its text before marker expansion.
struct Source {
  // Used only by the compile-time order check; lookups go by the row's position, never by this
  // field.
  TEngineText id;
  // Raw text with "^" markers and "%n:s" slots, where n counts from 0.
  const char* text;
};

// The rows are checked against the enum when the table is built.
constexpr Source kSources[] = {
    {etConnectingTo, "- Connessione a ^B%0:s^B sulla porta ^B%1:s^B"},
    {etHostName, "- Nome host :^B %0:s"},
    {etLocalIp, "- IP locale :^B %0:s"},
    {etDisconnectedFrom, "- Disconnesso da ^B%0:s[%1:s]^B (^C2 %2:s^O )"},
    {etCaptionConnected, "%0:s su %1:s [%2:s]"},
    {etCaptionOffline, "%0:s [%1:s] - non connesso"},
    {etPanelConnected, "%0:s su %1:s[%2:s:%3:s]"},
    {etPanelConnecting, "In connessione a %0:s[%1:s]"},
    {etPanelOffline, "Non connesso a %0:s[%1:s]"},
    {etNickWithModes, "%0:s (%1:s)"},
    {etLag, "LAG: %0:s"},

    {etPingFrom, "^C5*** PING from^O %0:s"},
    {etPongTo, "^C2*** PONG to^O %0:s"},
    {etNowTalkingIn, "Now talking in ^C2%0:s^O"},
    {etPartReason, "^O (^C2%0:s^O)"},
    {etAutoBan, "^C5-Auto ban-^C2 %0:s"},
    {etAutoOp, "^C5-Auto op- to^C2 %0:s"},
    {etAutoVoice, "^C5-Auto voice- to^C2 %0:s"},
    {etChangesMode, "*** ^C2%0:s^O changes mode [^B%1:s^O] on ^C2%2:s"},
    {etRejoining, "*** Attempting automatic rejoin to ^C2%0:s"},
    {etPingReplyTime, "^C3 %0:s"},
    {etInvitedSomeone, "***^C2 %0:s^O ha invitato^C2 %1:s^O su^C2 %2:s"},
    {etNetsplitOne, "*** Netsplit tra^C2 %0:s^O e^C2 %1:s^O:^C2 %2:s^O esce"},
    {etNetsplitMany, "*** Netsplit tra^C2 %0:s^O e^C2 %1:s^O:^C2 %2:s^O escono"},
    {etNetjoinOne, "*** Netjoin tra^C2 %0:s^O e^C2 %1:s^O:^C2 %2:s^O rientra"},
    {etNetjoinMany, "*** Netjoin tra^C2 %0:s^O e^C2 %1:s^O:^C2 %2:s^O rientrano"},
    {etNicksAndOthers, "%0:s e altri %1:s"},

    {etOppedBy, "^BSei stato oppato da ^C2%0:s"},
    {etDeoppedBy, "^B^C5Sei stato deoppato da ^C2%0:s"},
    {etGaveVoice, "^B^C2%0:s^C1 ti ha dato la parola"},
    {etTookVoice, "^B^C2%0:s^C5 ti ha preso la parola"},
    {etBannedBy, "^C4^BSei stato bannato da ^C2%0:s"},
    {etUnbannedBy, "^B^C6Sei stato sbannato da ^C2%0:s"},
    {etExceptedBy, "^C4^BTi e' stata data la ban exception da ^C2%0:s"},
    {etUnexceptedBy, "^B^C6Ti e' stata tolta la ban exception da ^C2%0:s"},
    {etInvitedBy, "^C4^BSei permanentemente invitato da ^C2%0:s"},
    {etUninvitedBy, "^B^C6Non sei più permanentemente invitato da ^C2%0:s"},
    {etKickedBy, "^B^C4Sei stato kickato da ^C2%0:s^C4 (^O%1:s^B^C4)"},
    {etKickedOut, "*** Sei stato espulso da^C2 %0:s^O (%1:s^O). Per rientrare scrivi /join"},
    {etRegistrationTimedOut, "il server non ha accettato la registrazione entro %0:s secondi"},
    {etReconnecting, "*** Nuovo tentativo di connessione fra %0:s (alle %1:s)"},
    {etConnectCommandInvalid, "*** Comando alla connessione non valido: %0:s"},
    {etPingTimedOut, "nessuna risposta dal server da %0:s secondi: connessione considerata interrotta"},
    {etPanelSecure, "%0:s - connessione sicura (TLS)"},
    {etSecureVerified, "- Connessione sicura (TLS): certificato verificato (^B%0:s^B)"},
    {etSecureTrusted, "- Connessione sicura (TLS): certificato non verificato (%0:s), accettato perché scelto come fidato"},
    {etSecureAcceptedOnce, "- Connessione sicura (TLS): certificato non verificato (%0:s), accettato per questa volta"},
    {etTrustFileDamaged, "*** Il file dei certificati fidati \"%0:s\" è danneggiato: nessun certificato vi è considerato "
                         "fidato finché non ne scegli uno di nuovo"},
    {etTrustFileNotWritten, "*** Impossibile scrivere il file dei certificati fidati \"%0:s\": la scelta vale solo per "
                            "questa volta"},
    {etSaslLoggedIn, "- Accesso eseguito con l'account ^B%0:s^B"},
    {etSaslFailed, "*** Accesso con l'account non riuscito: %0:s. La registrazione continua senza account."},
    {etSaslMechanismRefused, "il server non accetta il metodo di accesso %0:s (accetta: %1:s)"},
    {etSaslRequired, "accesso con l'account non riuscito: %0:s"},
    {etLogPaused, "*** Registrazione sospesa: impossibile scrivere in %0:s (%1:s). La conversazione continua; "
                  "\"Logging\" nel menu della finestra la riprende."},
    {etErrorHint, "^C4Errore! %0:s"},
    {etStrongErrorHint, "^B^C4Errore! ^O%0:s"},

    {etOwnServerModes, "*** Il tuo MODE sul server è:^C2 +%0:s"},
    {etAway, "^C3*** ^C2%0:s^C3 is away: ^O%1:s"},
    {etWasInvited, "*** ^C2%0:s^O è stato invitato su ^C2%1:s"},
    {etTopicReply, "%0:s^C2 %1:s^O topic: \"%2:s\""},
    {etTopicSetBy, "%0:s^C2 %1:s^O topic set by^C2 %2:s^O %3:s"},
    {etChannelCreated, "*** Channel^C2 %0:s^O created %1:s"},
    {etDashText, "- %0:s"},
    {etDashPair, "- %0:s %1:s"},
    {etDashColon, "- %0:s: %1:s"},
    {etDashBoldColon, "- ^B%0:s^O: %1:s"},
    {etBoldPair, "^B%0:s^B %1:s"},
    {etWhoisIs, "- ^B^C2%0:s^O: è ^C10%1:s@%2:s (^C3%3:s^O)"},
    {etWhowasWas, "- ^B^C2%0:s^O: era ^C10%1:s@%2:s (^C3%3:s^O)"},
    {etWhoisText, "- ^B^C2%0:s^O: ^C10%1:s"},
    {etWhoisServer, "- ^B^C2%0:s^O: sul server ^C10%1:s (^C3%2:s^O)"},
    {etWhoisIdle, "- ^B^C2%0:s^O: in idle da ^C10%1:s"},
    {etWhoisSignOn, "- ^B^C2%0:s^O: connesso da ^C10%1:s"},
    {etWhoisChannels, "- ^B^C2%0:s^O: sui canali ^C10%1:s"},
    {etWhoisEnd, "- ^B^C2%0:s^O: %1:s"},
    {etIsOnOne, "- ^B^C2%0:s^O è su^C10 %1:s"},
    {etAreOnMany, "- ^B^C2%0:s^O sono su^C10 %1:s"},
    {etUserHost, "*** ^C2%0:s^O is ^C10%1:s"},
    {etLinksLine, "- %0:s^C4[^C2%1:s^O:^C2%2:s^C4] ^O%3:s"},
    {etListChannel, "- Canale[^C5%0:s^O]: ^B^C2%1:s"},
    {etListTopic, "^O Topic: ^C3^B%0:s"},
    {etErrorPair, "^B^C2%0:s^O: %1:s"},
    {etErrorTriple, "^B^C2%0:s^O %1:s %2:s"},
    {etDesynch, "^B^C3 (DESYNCH from ^C1%0:s^C3)"},
    {etUnhandled, "[^C4RUD:^C2%0:s^O] %1:s"},

    {etOnlyNicksAllowed, "*** Sono ammessi solo nick nel comando %0:s [%1:s]"},
    {etMsgEcho, "->^B MSG:^O [^C2%0:s^O] %1:s"},
    {etOpMsgEcho, "->^B OPMSG:^O %0:s"},
    {etOpNoticeEcho, "->^B OPNOTICE:^O %0:s"},
    {etWallops, "[WALLOPS: @%0:s/%1:s] %2:s"},
    {etNotAChannel, "*** JOIN: \"%0:s\" non è un nome di canale (comincia con #, & o !)"},
    {etNickTooLong, "*** NICK: \"%0:s\" è più lungo dei %1:s caratteri che il server accetta in un nick"},
    {etPlayCannotRead, "*** PLAY: impossibile leggere il file %0:s (%1:s)"},

    {etIgnoredChannelMessage, "- Ignorato messaggio di^C2 %0:s^O sul canale^C2 %1:s"},
    {etIgnoredPrivateMessage, "- Ignorato messaggio privato di^C2 %0:s"},
    {etIgnoredAction, "- Ignorato ACTION di^C2 %0:s"},
    {etReplySent, "^O. Risposta inviata :)"},
    {etIgnoredFile, "- Ignorato il file^C2 %0:s^O spedito da^C2 %1:s^O"},
    {etIgnoredChat, "- Ignorata richiesta di chat privata da^C2 %0:s^O"},
    {etChatOfferTooManyWindows,
     "- Rifiutata la richiesta di %1:s da^C2 %0:s^O: troppe finestre nuove aperte dalla rete in poco tempo"},
    {etDccOfferTooManyWaiting,
     "- Rifiutata l'offerta di %1:s da^C2 %0:s^O: ci sono già %2:s domande DCC in attesa su questa connessione"},
    {etDccNameCleaned,
     "- Dal nome del file offerto da^C2 %0:s^O sono stati tolti caratteri invisibili o di direzione del testo:^C2 %1:s^O"},
    {etCtcpVersionReply, "VERSION ^B^C0,3Murmel^O^C14,0 v1.5b1^O by ^B^C2Orb"},
    {etCtcpUserInfoReply, "USERINFO ^C2%0:s^O - ^C5%1:s"},
    {etCtcpUnknown, " ^B^C8,4 CTCP non riconosciuta ! "},
    {etDccNotImplemented, "DCC ^C5^BNot yet implemented!!!"},
    {etCtcpReplyUnknown, "^C8,4 unknown CTCP reply ! "},
    {etOpRequestGranted, "*** Richiesta OP convalidata su ^C2%0:s"},
    {etVoiceRequestGranted, "*** Richiesta VOICE convalidata su ^C2%0:s"},
    {etOpRequestRefused, "*** Richiesta OP in ^C2%0:s^O non convalidata da ^C2%1:s"},
    {etVoiceRequestRefused, "*** Richiesta VOICE in ^C2%0:s^O non convalidata da ^C2%1:s"},
};
// A missing or extra row fails the build here. Together with the order check below, this means row
// i must carry id i for every i below etCount.
static_assert(std::size(kSources) == etCount, "one source per engine text");

// A row out of place would silently show one text for another.
constexpr bool InEnumOrder() {
  // Evaluated by the compiler inside static_assert, so a mismatch fails the build. For example,
  // swapping the etHostName and etLocalIp rows puts etLocalIp (value 2) at index 1, so the loop
  // returns false at i == 1.
  for (std::size_t i = 0; i < std::size(kSources); ++i)
    if (kSources[i].id != static_cast<TEngineText>(i)) return false;
  // Each row sits at the index of its own id.
  return true;
}
// The enum's order alone decides each row's place. A new text needs its enum value and its row
// added at the same position.
static_assert(InEnumOrder(), "engine texts in the order of their enum");

// Expands the templates only once; callers get the same array on every call.
const std::array<std::string, etCount>& Templates() {
  // A function-local static built by an immediately invoked lambda. C++ runs this initialisation
  // once, on the first call, even when several threads call at the same time. The array then lives
  // to the end of the program.
  static const std::array<std::string, etCount> templates = [] {
    // Every slot is filled by the loop below, because the size check ties the table's row count to
    // etCount.
    std::array<std::string, etCount> t;
    // The asserts above guarantee that t[i] ends up holding the expanded text of the id whose
    // value is i.
    for (std::size_t i = 0; i < std::size(kSources); ++i) t[i] = ExpandCodeMarkers(kSources[i].text);
    return t;
  }();
  // A reference into the static array, so no copy is made per lookup.
  return templates;
}

}  // namespace

// The id is used directly as an index with no check, so it must be one of the ids below etCount.
// The reference it returns stays valid for the whole program.
const std::string& Template(TEngineText text) { return Templates()[static_cast<std::size_t>(text)]; }

// Each part fills the slot of its position in the list, whatever order the slots have in the text.
// For example, Text(etNetsplitOne, {"a.net", "b.net", "ann"}) puts a.net at %0:s, b.net at %1:s
// and ann at %2:s. In etChatOfferTooManyWindows, %1:s comes before %0:s, so the second part is
// shown ahead of the first.
std::string Text(TEngineText text, std::initializer_list<std::string_view> parts) {
  // Formats from the already expanded template, so the parts are inserted after marker expansion
  // and their own "^" characters are left as they are.
  return FormatPositional(Template(text), parts);
}

}  // namespace irc_texts
