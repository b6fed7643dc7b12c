#pragma once
// Every Italian text of the text subsystem, in UTF-8 like all text inside
// the program. Templates are written with ^B, ^C and ^O standing for the
// bold, colour and plain codes and are expanded once by
// message_categories.cpp.

namespace it_text {

inline constexpr const char* kCategoryTitles[33] = {
    "Testo normale",
    "Messaggio standard di canale o query",
    "Join in canale",
    "Part dal canale",
    "Quit dal server",
    "Cambio nick",
    "Cambio proprio nick",
    "Cambio mode di canale/utente",
    "Cambio topic di canale",
    "Invito",
    "Kick dal canale",
    "Op di una persona",
    "Deop di una persona",
    "Voice a una persona",
    "Devoice a una persona",
    "Ban dal canale",
    "Unban sul canale",
    "Richieste CTCP",
    "Risposte CTCP",
    "Notices",
    "Errori",
    "Replies",
    "Replies di errore",
    "Action (/me)",
    "Persone che entrano in IRC",
    "Persone che escono da IRC",
    "Righe evidenziate",
    "Informazioni",
    "Messaggi WallOps",
    "Eccezione di ban sul canale",
    "Annulla eccezione di ban sul canale",
    "Invito permanente sul canale",
    "Annulla invito permanente sul canale",
};

inline constexpr const char* kCategoryTemplates[33] = {
    "%s",
    "<^C2%0:s^O> %1:s",
    "***^C2 %0:s^O (%1:s) e' entrato su^C2 %2:s",
    "***^C2 %0:s^O (%1:s) ha lasciato^C2 %2:s",
    "***^C2 %0:s^O ha lasciato IRC (^C5%1:s^O)",
    "***^C2 %0:s^O ha cambiato pseudonimo in^C2 %1:s",
    "*** Il tuo pseudonimo e'^C2 %0:s",
    "***^C2 %0:s^O imposta il modo [%1:s] su^C2 %2:s",
    "***^C2 %0:s^O cambia il topic di %1:s in: \"^C10%2:s^O\"",
    "^C2^B%0:s^O ti invita sul canale ^B%1:s",
    "***^C2 %0:s^O e' stato espulso da^C2 %1:s^O su^C2 %2:s^O (%3:s^O)",
    "***^C2 %0:s^O rende operatore^C2 %1:s^O su %2:s",
    "***^C2 %0:s^O declassa l'operatore^C2 %1:s^O su %2:s",
    "***^C2 %0:s^O da' la parola a^C2 %1:s^O su %2:s",
    "***^C2 %0:s^O toglie la parola a^C2 %1:s^O su %2:s",
    "***^C2 %0:s^O banna^C2 %1:s^O da %2:s",
    "***^C2 %0:s^O sbanna^C2 %1:s^O su %2:s",
    "^C2%0:s^C4 [^Orichiesta %1:s^C4]",
    "^C4[^C2%0:s^O risposta %1:s^C4]^O %2:s",
    "-^C2%0:s^O- %1:s",
    "^B- ERRORE: ^O%s",
    "Risposte",
    "Risposte di errore",
    "*^C2 %0:s^O %1:s",
    "***^C2 %0:s^O è in^C5 %1:s",
    "***^C2 %0:s^O ha lasciato^C5 %1:s",
    "<^C2%0:s^O> %1:s",
    "Informazioni",
    "- WALLOPS[^C2%0:s^O] - %1:s",
    "***^C2 %0:s^O esclude dal ban^C2 %1:s^O su %2:s",
    "***^C2 %0:s^O annulla l'esclusione dal ban di^C2 %1:s^O su %2:s",
    "***^C2 %0:s^O imposta un invito permanente su^C2 %1:s^O su %2:s",
    "***^C2 %0:s^O annulla l'invito permanente di^C2 %1:s^O su %2:s",
};

// Duration parts: singular and plural word after the number.
struct DurationWords {
  const char* one;
  const char* many;
};
inline constexpr DurationWords kDays{"giorno", "giorni"};
inline constexpr DurationWords kHours{"ora", "ore"};
inline constexpr DurationWords kMinutes{"minuto", "minuti"};
inline constexpr DurationWords kSeconds{"secondo", "secondi"};
inline constexpr DurationWords kMilliseconds{"millisecondo", "millisecondi"};
inline constexpr const char* kDurationSeparator = ", ";

// Long dates: weekday first (tm_wday order, Sunday = 0), then the month.
inline constexpr const char* kWeekdays[7] = {
    "domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato"};
inline constexpr const char* kMonths[12] = {
    "gennaio", "febbraio", "marzo",  "aprile",    "maggio",  "giugno",
    "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};

// Conversation log markers, followed by the date and time.
inline constexpr const char* kBeginLogging = "*-*-*-* Begin logging at ";
inline constexpr const char* kEndLogging = "*-*-*-* End logging at ";
// Why a conversation log stopped.
inline constexpr const char* kDiskFull = "spazio su disco esaurito";
inline constexpr const char* kDiskQuota = "quota del disco superata";
inline constexpr const char* kWriteFailed = "errore di scrittura";

}  // namespace it_text
