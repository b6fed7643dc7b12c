/*
 * Holds a ban mask type byte and edits it one address part at a time through MaskTypeField and
 * MakeMaskType. The static helpers supply the titles and choice captions, and build the mask this
 * type makes of the sample address.
 */
#include "dialogs/address_mask_choice.h"

#include "config/mask.h"
#include "dialogs/dialog_texts.h"
#include "text/positional_format.h"

namespace {

// Every field lookup passes through this check; an out-of-range field gives an empty title or
// caption, choice 0, or no change.
bool ValidField(int field) { return field >= 0 && field < TAddressMaskChoice::kFields; }

// The word each part's choices are shown on.
const char* const kPartWords[TAddressMaskChoice::kFields] = {"nick", "user", "host", "domain"};

}  // namespace

TAddressMaskChoice::TAddressMaskChoice(std::uint8_t type) : type_(type) {}

const char* TAddressMaskChoice::FieldTitle(int field) {
  static const char* const titles[kFields] = {"Nick", "User", "Host", "Dominio"};
  return ValidField(field) ? titles[field] : "";
}

std::string TAddressMaskChoice::ChoiceCaption(int field, int choice) {
  if (!ValidField(field)) return {};
  const std::string word = kPartWords[field];
  switch (choice) {
    case mfKeep: return FormatPositional(dialog_texts::kMaskKeep, {word});
    // For "nick" the first-part choice captions "ick" and the last-part choice captions "nic",
    // each filled into its template.
    case mfFirst: return FormatPositional(dialog_texts::kMaskFirst, {word.substr(1)});
    case mfLast: return FormatPositional(dialog_texts::kMaskLast, {word.substr(0, word.size() - 1)});
    case mfWhole: return dialog_texts::kMaskWhole;
    default: return {};
  }
}

int TAddressMaskChoice::Choice(int field) const { return ValidField(field) ? MaskTypeField(type_, field) : 0; }

void TAddressMaskChoice::SetChoice(int field, int choice) {
  if (!ValidField(field) || choice < 0 || choice >= kChoices) return;
  int fields[kFields];
  // The type is rebuilt from all four choices with only `field` replaced, so the other three parts
  // keep their current choices.
  for (int f = 0; f < kFields; ++f) fields[f] = f == field ? choice : MaskTypeField(type_, f);
  type_ = MakeMaskType(fields[0], fields[1], fields[2], fields[3]);
}

std::string TAddressMaskChoice::Result() const { return SampleMask(type_); }

std::string TAddressMaskChoice::SampleMask(std::uint8_t type) { return BuildMask(kSampleAddress, type); }
