#pragma once
// The links a line of a text view holds: web addresses ("http://",
// "https://", "ftp://", "www.") that open in the desktop's browser, and
// channel names ("#canale") that join. Found in a line's plain text (the
// formatting codes already taken out, so a colour inside an address does
// not cut it), as other clients find them: a link starts a word, and the
// full stop, comma or closing bracket a sentence puts after it is not part
// of it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class TLinkKind { Web, Channel };

struct TTextLink {
  std::size_t begin = 0;  // byte offsets in the plain text, end past the last
  std::size_t end = 0;
  TLinkKind kind = TLinkKind::Web;
  // What the link opens: the address ("www." ones with their "http://"), or
  // the channel's name.
  std::string target;

  bool operator==(const TTextLink&) const = default;
};

std::vector<TTextLink> FindTextLinks(std::string_view plain);

// The link that holds the byte at `offset`, or none.
const TTextLink* LinkAtOffset(const std::vector<TTextLink>& links, std::size_t offset);
