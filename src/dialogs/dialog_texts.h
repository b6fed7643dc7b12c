#pragma once
// The texts the dialogs' behaviour classes show, in one place. Templates
// take their parts through FormatPositional ("%0:s" the first), so a name
// typed by the user or read from a file is never read as a pattern.
namespace dialog_texts {

// The connection dialog's checks of what was typed.
inline constexpr const char* kAddressMissing = "Scrivere l'indirizzo del server.";
inline constexpr const char* kAddressInvalid = "L'indirizzo del server non può contenere spazi o il carattere \"|\".";
inline constexpr const char* kPortInvalid = "La porta deve essere un numero da 1 a 65535.";

// The favourite links' checks: a network name, a server's address and port.
inline constexpr const char* kNetworkNameRefused =  // typed name
    "Il nome \"%0:s\" non si può usare: un'altra rete ha già questo nome, oppure è vuoto, "
    "contiene parentesi quadre o è \"Nets\".";
inline constexpr const char* kServerAddressInvalid =  // server, network
    "Il server \"%0:s\" della rete \"%1:s\" non ha un indirizzo valido (senza spazi né \"|\").";
inline constexpr const char* kServerPortInvalid =  // server, network
    "La porta del server \"%0:s\" della rete \"%1:s\" deve essere un numero da 1 a 65535.";

// The user list: a mask for an automatic rule that matches anybody.
inline constexpr const char* kMaskMatchesEveryone =  // mask
    "La maschera %0:s corrisponde a chiunque: l'op automatico, il voice automatico e il saluto automatico "
    "varrebbero per tutti quelli che entrano nel canale. Usare una maschera più precisa, per esempio nick!*@*.";

// The name dialog of the user list.
inline constexpr const char* kNameInvalid = "Nome non valido";
inline constexpr const char* kNameExists = "Nome già esistente";
inline constexpr const char* kNameCorrect = "Nome corretto";

// The address mask choice: what each choice keeps of a part of the address.
inline constexpr const char* kMaskKeep = "Nessuna (%0:s)";       // the part
inline constexpr const char* kMaskFirst = "Precedente (*%0:s)";  // the part without its first character
inline constexpr const char* kMaskLast = "Successiva (%0:s*)";   // the part without its last character
inline constexpr const char* kMaskWhole = "Completa (*)";

// The channel options dialog.
inline constexpr const char* kMaskTimeUnknown = "Non conosciuto";
inline constexpr const char* kYouAreOperator = "Sei un operatore di canale";
inline constexpr const char* kYouAreNotOperator = "Non sei un operatore di canale";

// The who-is dialog's caption, without and with the nick.
inline constexpr const char* kWhoisCaption = "Chi è ?";
inline constexpr const char* kWhoisCaptionOf = "Chi è %0:s ?";  // nick

}  // namespace dialog_texts
