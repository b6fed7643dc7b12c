/*
 * Reads and writes the user database's binary layout. TRecordReader walks a byte view with a
 * cursor and records the first problem it meets; each of its readers returns false after that, so
 * the chained && in ReadRecord stop at the first failure. TRecordWriter appends the same fields in
 * the same order. ReadRecord and WriteRecord must therefore list the fields identically. Reading
 * is also gated on the record's version. ReadUsersFile maps file-level failures onto
 * TUsersFileProblem before any decoding.
 */
#include "config/users_file.h"

#include "config/atomic_file.h"
#include "config/file_text.h"
#include "config/regular_file.h"
#include "encoding/utf8.h"

namespace {

// The masks as a text of the file holds them: behind the UTF-8 mark the
// whole text is UTF-8; unmarked, each mask is decoded on its own, so that
// one mask in Windows-1252 does not make another one that happens to be
// valid UTF-8 read differently.
std::vector<std::string> MasksFromBytes(std::string_view raw) {
  // A scratch entry is used only for its mask splitting; its other fields are never read.
  TIRCUser holder;
  if (raw.starts_with(filetext::kUtf8Mark)) {
    holder.SetMasksText(filetext::Decode(raw));
    return std::move(holder.Masks);
  }
  holder.SetMasksText(raw);
  // Unmarked masks are split first and then converted to UTF-8 one by one.
  for (std::string& mask : holder.Masks) mask = utf8::FromBytes(mask);
  return std::move(holder.Masks);
}

// Unmarked only when the masks read back mask by mask as they are.
std::string MasksToBytes(const TIRCUser& user) {
  const std::string text = user.MasksText();
  std::string bytes = filetext::Encode(text);
  // When the encoding of the whole text already carries the mark, it reads back through the marked
  // branch unchanged.
  if (bytes.starts_with(filetext::kUtf8Mark)) return bytes;
  // The unmarked bytes are decoded again mask by mask and compared with the masks in memory. Any
  // difference means the plain form would not survive a load, so the UTF-8 text is written behind
  // the mark instead.
  if (MasksFromBytes(bytes) == user.Masks) return bytes;
  return std::string(filetext::kUtf8Mark) + text;
}

class TRecordReader {
 public:
  explicit TRecordReader(std::string_view bytes) : bytes_(bytes) {}

  TUsersFileProblem Problem() const { return problem_; }
  // Stores the problem and returns false, so a reader can end with "return Fail(...)". A later
  // failure overwrites an earlier one, but the && chains stop after the first.
  bool Fail(TUsersFileProblem problem) {
    problem_ = problem;
    return false;
  }

  bool Int(std::int32_t& value) {
    if (Remaining() < 4) return Fail(TUsersFileProblem::Truncated);
    std::uint32_t v = 0;
    // Little-endian: the bytes 2C 01 00 00 build 0x0000012C, which is 300.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[pos_ + i]);
    pos_ += 4;
    // Values with the top bit set come back negative, which Raw and DecodeUsersFile reject.
    value = static_cast<std::int32_t>(v);
    return true;
  }

  // Any byte but 0 reads as true.
  bool Bool(bool& value) {
    if (Remaining() < 1) return Fail(TUsersFileProblem::Truncated);
    value = bytes_[pos_++] != 0;
    return true;
  }

  bool Raw(std::string_view& value) {
    std::int32_t length;
    if (!Int(length)) return false;
    if (length < 0) return Fail(TUsersFileProblem::BadLength);
    if (static_cast<std::size_t>(length) > Remaining()) return Fail(TUsersFileProblem::Truncated);
    // The view points into the caller's bytes, so those bytes must outlive it; nothing is copied
    // until Text or Masks decodes it.
    value = bytes_.substr(pos_, static_cast<std::size_t>(length));
    pos_ += static_cast<std::size_t>(length);
    return true;
  }

  bool Text(std::string& value) {
    std::string_view raw;
    if (!Raw(raw)) return false;
    value = filetext::Decode(raw);
    return true;
  }

  bool Masks(TIRCUser& user) {
    std::string_view raw;
    if (!Raw(raw)) return false;
    user.Masks = MasksFromBytes(raw);
    return true;
  }

  bool Request(TOpVoiceRequestFlags& r) {
    return Bool(r.Active) && Bool(r.PasswordNeeded) && Text(r.Password) && Bool(r.OnChannels) &&
           Text(r.Channels);
  }

 private:
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  TUsersFileProblem problem_ = TUsersFileProblem::None;
};

// Fields a record of an older version lacks keep their new-entry values.
bool ReadRecord(TRecordReader& r, TIRCUser& u) {
  std::int32_t version;
  if (!r.Int(version)) return false;
  // Only a version newer than this program stops the read here; older versions are read with fewer
  // fields.
  if (version > kUsersFileVersion) return r.Fail(TUsersFileProblem::NewerVersion);
  if (!(r.Text(u.Name) && r.Bool(u.Active) && r.Masks(u) && r.Bool(u.Notify) && r.Text(u.NotifyNicks) &&
        r.Text(u.Description) && r.Bool(u.AutoOp) && r.Text(u.AutoOpChannels)))
    return false;
  // Version 3 added auto-voice and version 4 the de-op and de-voice fields. For older records
  // these fields keep the values a new TIRCUser has.
  if (version >= 3 && !(r.Bool(u.AutoVoice) && r.Text(u.AutoVoiceChannels))) return false;
  if (version >= 4 && !(r.Bool(u.AutoDeOp) && r.Text(u.AutoDeOpChannels) && r.Bool(u.AutoDeVoice) &&
                        r.Text(u.AutoDeVoiceChannels)))
    return false;
  if (!(r.Bool(u.AutoBan) && r.Text(u.AutoBanChannels) && r.Text(u.AutoBanMessage) && r.Bool(u.AutoHi) &&
        r.Text(u.AutoHiChannels) && r.Text(u.AutoHiMessage)))
    return false;
  if (!(r.Bool(u.IgnoreChannels) && r.Bool(u.CHN_UserIgnoredAdvise) && r.Bool(u.CHN_AdviseOnActWnd) &&
        r.Text(u.IgnoreChnList)))
    return false;
  if (!(r.Bool(u.IgnoreQuery) && r.Bool(u.QUERY_UserIgnoredAdvise) && r.Bool(u.QUERY_AdviseOnActWnd) &&
        r.Bool(u.IgnoreQueryReply) && r.Text(u.IgnoreQueryReplyText)))
    return false;
  if (!(r.Bool(u.IgnoreDCCChat) && r.Bool(u.DCC_Chat_UserIgnoredAdvise) && r.Bool(u.DCC_Chat_AdviseOnActWnd) &&
        r.Bool(u.IgnoreDCCFiles) && r.Bool(u.DCC_Send_UserIgnoredAdvise) && r.Bool(u.DCC_Send_AdviseOnActWnd)))
    return false;
  // Version 2 added the op and voice request blocks at the end of the record.
  if (version >= 2 && !(r.Request(u.OpRequest) && r.Request(u.VoiceRequest))) return false;
  return true;
}

class TRecordWriter {
 public:
  void Int(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    // The lowest byte goes first, matching Int in the reader.
    for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void Bool(bool value) { bytes_ += value ? '\1' : '\0'; }
  void Raw(std::string_view raw) {
    Int(static_cast<std::int32_t>(raw.size()));
    bytes_ += raw;
  }
  void Text(std::string_view text) { Raw(filetext::Encode(text)); }
  void Request(const TOpVoiceRequestFlags& r) {
    Bool(r.Active);
    Bool(r.PasswordNeeded);
    Text(r.Password);
    Bool(r.OnChannels);
    Text(r.Channels);
  }
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};

void WriteRecord(TRecordWriter& w, const TIRCUser& u) {
  // Every record is written at the current version with all fields, whatever version it was read
  // from.
  w.Int(kUsersFileVersion);
  w.Text(u.Name);
  w.Bool(u.Active);
  // Masks go through Raw rather than Text because MasksToBytes has already chosen their encoding.
  w.Raw(MasksToBytes(u));
  w.Bool(u.Notify);
  w.Text(u.NotifyNicks);
  w.Text(u.Description);
  w.Bool(u.AutoOp);
  w.Text(u.AutoOpChannels);
  w.Bool(u.AutoVoice);
  w.Text(u.AutoVoiceChannels);
  w.Bool(u.AutoDeOp);
  w.Text(u.AutoDeOpChannels);
  w.Bool(u.AutoDeVoice);
  w.Text(u.AutoDeVoiceChannels);
  w.Bool(u.AutoBan);
  w.Text(u.AutoBanChannels);
  w.Text(u.AutoBanMessage);
  w.Bool(u.AutoHi);
  w.Text(u.AutoHiChannels);
  w.Text(u.AutoHiMessage);
  w.Bool(u.IgnoreChannels);
  w.Bool(u.CHN_UserIgnoredAdvise);
  w.Bool(u.CHN_AdviseOnActWnd);
  w.Text(u.IgnoreChnList);
  w.Bool(u.IgnoreQuery);
  w.Bool(u.QUERY_UserIgnoredAdvise);
  w.Bool(u.QUERY_AdviseOnActWnd);
  w.Bool(u.IgnoreQueryReply);
  w.Text(u.IgnoreQueryReplyText);
  w.Bool(u.IgnoreDCCChat);
  w.Bool(u.DCC_Chat_UserIgnoredAdvise);
  w.Bool(u.DCC_Chat_AdviseOnActWnd);
  w.Bool(u.IgnoreDCCFiles);
  w.Bool(u.DCC_Send_UserIgnoredAdvise);
  w.Bool(u.DCC_Send_AdviseOnActWnd);
  w.Request(u.OpRequest);
  w.Request(u.VoiceRequest);
}

}  // namespace

TUsersFileContent DecodeUsersFile(std::string_view bytes) {
  TUsersFileContent content;
  TRecordReader r(bytes);
  std::int32_t count;
  // A file shorter than four bytes leaves Truncated with no users.
  if (!r.Int(count)) {
    content.problem = r.Problem();
    return content;
  }
  if (count < 0) {
    content.problem = TUsersFileProblem::BadCount;
    return content;
  }
  // No room is made for `count` entries in advance: the count is only what
  // the file claims, and each entry has to be there to be kept.
  for (std::int32_t i = 0; i < count; ++i) {
    auto user = std::make_unique<TIRCUser>();
    // On a failed record the half-filled entry is dropped. Entries read before it are kept and the
    // loop ends, so the count is not trusted past that point.
    if (!ReadRecord(r, *user)) {
      content.problem = r.Problem();
      break;
    }
    content.users.push_back(std::move(user));
  }
  return content;
}

std::string EncodeUsersFile(const std::vector<std::unique_ptr<TIRCUser>>& users) {
  TRecordWriter w;
  // The count is written first; for an empty list the file is just four zero bytes.
  w.Int(static_cast<std::int32_t>(users.size()));
  for (const auto& user : users) WriteRecord(w, *user);
  return std::move(w.Bytes());
}

TUsersFileContent ReadUsersFile(const std::string& path) {
  const TFileBytes file = ReadRegularFile(path, kMaxUsersFileSize);
  TUsersFileContent content;
  switch (file.status) {
    case TFileReadStatus::Read: return DecodeUsersFile(file.bytes);
    // A missing file yields no users and problem None, so Complete() is true.
    case TFileReadStatus::Missing: return content;
    case TFileReadStatus::TooLarge: content.problem = TUsersFileProblem::TooLarge; return content;
    // A path that is not a regular file is reported like an unreadable one.
    case TFileReadStatus::NotRegular:
    case TFileReadStatus::Unreadable: content.problem = TUsersFileProblem::Unreadable; return content;
  }
  // Reached only for a status outside the cases above, and then reports an empty, complete result.
  return content;
}

bool WriteUsersFile(const std::string& path, const std::vector<std::unique_ptr<TIRCUser>>& users) {
  return ReplaceFileAtomically(path, EncodeUsersFile(users));
}
