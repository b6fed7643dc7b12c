#pragma once
// "Scelta della maschera di indirizzo": a ban mask type picked as four
// choices, one for each part of an address (nick, user, host, domain), and
// the mask it makes of a sample address.
#include <cstdint>
#include <string>

class TAddressMaskChoice {
 public:
  static constexpr int kFields = 4;
  static constexpr int kChoices = 4;
  static constexpr const char* kSampleAddress = "nick!user@example.com";

  explicit TAddressMaskChoice(std::uint8_t type = 0);

  // "Nick", "User", "Host", "Dominio".
  static const char* FieldTitle(int field);
  // "Nessuna (nick)", "Precedente (*ick)", "Successiva (nic*)", "Completa (*)"
  // and the same for the other parts.
  static std::string ChoiceCaption(int field, int choice);

  int Choice(int field) const;
  // Out-of-range fields or choices are ignored.
  void SetChoice(int field, int choice);

  std::uint8_t Type() const { return type_; }
  // The sample address with this type applied.
  std::string Result() const;
  static std::string SampleMask(std::uint8_t type);

 private:
  std::uint8_t type_;
};
