#include "config/file_text.h"

#include "encoding/utf8.h"

namespace filetext {

namespace {

bool Ascii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string Decode(std::string_view bytes) {
  if (!bytes.starts_with(kUtf8Mark)) return utf8::FromBytes(bytes);
  bytes.remove_prefix(kUtf8Mark.size());
  if (utf8::IsValid(bytes)) return std::string(bytes);
  std::string text;
  text.reserve(bytes.size() + 16);
  for (std::size_t pos = 0; pos < bytes.size();) utf8::Append(text, utf8::Decode(bytes, pos));
  return text;
}

std::string Encode(std::string_view text) {
  if (Ascii(text)) return std::string(text);
  std::string bytes = utf8::ToCp1252(text);
  // A character the code page lacks came out as "?": the text would not
  // come back. Bytes that form UTF-8 would come back as other characters
  // ("Å" and a no-break space, C5 A0, read as "Š").
  const bool whole = utf8::FromCp1252(bytes) == text;
  if (whole && !bytes.starts_with(kUtf8Mark) && !utf8::IsValid(bytes)) return bytes;
  std::string marked(kUtf8Mark);
  marked += text;
  return marked;
}

}  // namespace filetext
